#include "console/escape_sequences.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

namespace cdmark {
namespace {

// Digits and separators only: a sequence with a private marker (<, =, >, ?) is a report or a
// mouse event, never a key.
bool plainParameters(std::string_view parameters) {
  return std::all_of(parameters.begin(), parameters.end(), [](char byte) {
    return (byte >= '0' && byte <= '9') || byte == ';' || byte == ':';
  });
}

// The first parameter; what follows it (the modifier) does not change the key.
std::optional<int> firstParameter(std::string_view parameters) {
  int value = 0;
  const auto [end, error] =
      std::from_chars(parameters.data(), parameters.data() + parameters.size(), value);
  if (error != std::errc{} || end == parameters.data()) return std::nullopt;
  return value;
}

// The finals shared by the CSI and SS3 forms.
std::optional<Key> keyForLetter(char finalByte) {
  switch (finalByte) {
    case 'A':
      return Key::ofScanCode(scan_code::up);
    case 'B':
      return Key::ofScanCode(scan_code::down);
    case 'C':
      return Key::ofScanCode(scan_code::right);
    case 'D':
      return Key::ofScanCode(scan_code::left);
    case 'H':
      return Key::ofScanCode(scan_code::home);
    case 'F':
      return Key::ofScanCode(scan_code::end);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return Key::ofScanCode(static_cast<std::uint8_t>(scan_code::f1 + (finalByte - 'P')));
    default:
      return std::nullopt;
  }
}

// ESC [ n ~ (vt220; rxvt ends with ^, $ or @ for its modifiers instead).
std::optional<Key> keyForVt220Number(int number) {
  constexpr std::array<std::pair<int, std::uint8_t>, 20> kKeys = {{
      {1, scan_code::home},    {2, scan_code::insert},  {3, scan_code::del},
      {4, scan_code::end},     {5, scan_code::pageUp},  {6, scan_code::pageDown},
      {7, scan_code::home},    {8, scan_code::end},     {11, scan_code::f1},
      {12, scan_code::f1 + 1}, {13, scan_code::f1 + 2}, {14, scan_code::f1 + 3},
      {15, scan_code::f1 + 4}, {17, scan_code::f1 + 5}, {18, scan_code::f1 + 6},
      {19, scan_code::f1 + 7}, {20, scan_code::f1 + 8}, {21, scan_code::f10},
      {23, scan_code::f11},    {24, scan_code::f12},
  }};
  for (const auto& [candidate, scanCode] : kKeys) {
    if (candidate == number) return Key::ofScanCode(scanCode);
  }
  return std::nullopt;
}

bool isVt220Final(char finalByte) {
  return finalByte == '~' || finalByte == '^' || finalByte == '$' || finalByte == '@';
}

// The numeric keypad in application mode sends ESC O and a letter; it means its character.
std::optional<Key> keyForKeypad(char finalByte) {
  if (finalByte >= 'p' && finalByte <= 'y') {
    return Key::ofCharacter(static_cast<std::uint8_t>('0' + (finalByte - 'p')));
  }
  constexpr std::string_view kLetters = "MjklmnoX";
  constexpr std::string_view kCharacters = "\r*+,-./=";
  const std::size_t at = kLetters.find(finalByte);
  if (at == std::string_view::npos) return std::nullopt;
  return Key::ofCharacter(static_cast<std::uint8_t>(kCharacters[at]));
}

}  // namespace

std::optional<Key> keyForCsi(std::string_view parameters, char finalByte) {
  if (!plainParameters(parameters)) return std::nullopt;
  if (isVt220Final(finalByte)) {
    const std::optional<int> number = firstParameter(parameters);
    if (!number) return std::nullopt;
    return keyForVt220Number(*number);
  }
  return keyForLetter(finalByte);
}

std::optional<Key> keyForSs3(std::string_view parameters, char finalByte) {
  if (!plainParameters(parameters)) return std::nullopt;
  if (std::optional<Key> key = keyForLetter(finalByte)) return key;
  return keyForKeypad(finalByte);
}

std::optional<Key> keyForLinuxFunction(char finalByte) {
  if (finalByte < 'A' || finalByte > 'E') return std::nullopt;
  return Key::ofScanCode(static_cast<std::uint8_t>(scan_code::f1 + (finalByte - 'A')));
}

}  // namespace cdmark
