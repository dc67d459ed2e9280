#pragma once
// A key as the PC keyboard reports it: a character code, or, for a key without one (cursor,
// editing and function keys), the code 0 and the key's scan code.

#include <cstdint>

#include "console/text.h"

namespace cdmark {

namespace scan_code {
inline constexpr std::uint8_t ctrlTwo = 0x03;  // Ctrl+2 (Ctrl+@): the key whose code is 0
inline constexpr std::uint8_t f1 = 0x3B;
inline constexpr std::uint8_t f10 = 0x44;
inline constexpr std::uint8_t home = 0x47;
inline constexpr std::uint8_t up = 0x48;
inline constexpr std::uint8_t pageUp = 0x49;
inline constexpr std::uint8_t left = 0x4B;
inline constexpr std::uint8_t right = 0x4D;
inline constexpr std::uint8_t end = 0x4F;
inline constexpr std::uint8_t down = 0x50;
inline constexpr std::uint8_t pageDown = 0x51;
inline constexpr std::uint8_t insert = 0x52;
inline constexpr std::uint8_t del = 0x53;
inline constexpr std::uint8_t f11 = 0x85;
inline constexpr std::uint8_t f12 = 0x86;
}  // namespace scan_code

namespace key_code {
inline constexpr std::uint8_t backspace = 8;
inline constexpr std::uint8_t enter = 13;
inline constexpr std::uint8_t escape = 27;
// What a terminal's Backspace key sends; taken as Backspace.
inline constexpr std::uint8_t del = 127;
}  // namespace key_code

struct Key {
  std::uint8_t character = 0;  // 0 for a key without a character code
  std::uint8_t scanCode = 0;   // only for a key without a character code

  static constexpr Key ofCharacter(std::uint8_t character) { return Key{character, 0}; }
  static constexpr Key ofScanCode(std::uint8_t scanCode) { return Key{0, scanCode}; }

  bool hasCharacter() const { return character != 0; }
  // One byte, the character code; or two, 0 and the scan code.
  Text asText() const {
    if (hasCharacter()) return Text(1, static_cast<char>(character));
    return Text{'\0', static_cast<char>(scanCode)};
  }

  friend bool operator==(const Key&, const Key&) = default;
};

}  // namespace cdmark
