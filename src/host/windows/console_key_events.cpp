#include "host/windows/console_key_events.h"

#include <array>
#include <string_view>
#include <utility>

#include "host/utf8.h"

namespace cdmark::host {
namespace {

// Virtual-key codes of the keys that a console may report with character 0, and the bytes a
// terminal sends for them: Backspace, Tab, Enter and Esc as their control bytes (wine's console
// reports Esc so), the cursor, editing and function keys as their xterm sequences.
constexpr std::array<std::pair<std::uint16_t, std::string_view>, 26> kKeysWithoutCharacter = {{
    {0x08, "\b"},       {0x09, "\t"},       {0x0D, "\r"},       {0x1B, "\x1b"},
    {0x21, "\x1b[5~"},  {0x22, "\x1b[6~"},  {0x23, "\x1b[F"},   {0x24, "\x1b[H"},
    {0x25, "\x1b[D"},   {0x26, "\x1b[A"},   {0x27, "\x1b[C"},   {0x28, "\x1b[B"},
    {0x2D, "\x1b[2~"},  {0x2E, "\x1b[3~"},  {0x70, "\x1bOP"},   {0x71, "\x1bOQ"},
    {0x72, "\x1bOR"},   {0x73, "\x1bOS"},   {0x74, "\x1b[15~"}, {0x75, "\x1b[17~"},
    {0x76, "\x1b[18~"}, {0x77, "\x1b[19~"}, {0x78, "\x1b[20~"}, {0x79, "\x1b[21~"},
    {0x7A, "\x1b[23~"}, {0x7B, "\x1b[24~"},
}};

// One key's bytes, once.
std::string bytesOnce(const ConsoleKeyEvent& event) {
  // A character outside the Basic Multilingual Plane arrives in halves; code page 437 has none.
  const bool surrogate = event.character >= 0xD800 && event.character <= 0xDFFF;
  if (event.character != 0 && !surrogate) {
    std::string bytes;
    appendUtf8(bytes, event.character);
    return bytes;
  }
  if (event.character != 0) return {};
  for (const auto& [virtualKey, sequence] : kKeysWithoutCharacter) {
    if (virtualKey == event.virtualKey) return std::string(sequence);
  }
  return {};
}

}  // namespace

std::string terminalBytesFor(const ConsoleKeyEvent& event) {
  if (!event.keyDown) return {};
  const std::string once = bytesOnce(event);
  std::string bytes;
  for (std::uint16_t i = 0; i < (event.repeatCount == 0 ? 1 : event.repeatCount); ++i) {
    bytes += once;
  }
  return bytes;
}

}  // namespace cdmark::host
