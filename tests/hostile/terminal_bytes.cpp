#include "hostile/terminal_bytes.h"

#include <array>
#include <cstdint>
#include <cstdio>

#include "console/cp437.h"

namespace cdmark::hostile {
namespace {

// The controls of xterm-256color that the display sends: clear, cursor hidden and shown,
// light grey on black, the default rendition; cursor placement is matched apart.
constexpr std::array<std::string_view, 8> kFixedControls = {
    "\x1b[2J", "\x1b[?25l", "\x1b[?12l", "\x1b[?25h", "\x1b[37m", "\x1b[40m", "\x1b(B", "\x1b[m",
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// ESC [ row ; column H, or ESC [ H for the top-left corner.
std::size_t cursorPlacementAt(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\x1b[H") return 3;
  if (bytes.substr(0, 2) != "\x1b[") return 0;
  std::size_t i = 2;
  const std::size_t rowStart = i;
  while (i < bytes.size() && isDigit(bytes[i])) ++i;
  if (i == rowStart || i >= bytes.size() || bytes[i] != ';') return 0;
  const std::size_t columnStart = ++i;
  while (i < bytes.size() && isDigit(bytes[i])) ++i;
  if (i == columnStart || i >= bytes.size() || bytes[i] != 'H') return 0;
  return i + 1;
}

std::size_t controlAt(std::string_view bytes) {
  for (const std::string_view control : kFixedControls) {
    if (bytes.substr(0, control.size()) == control) return control.size();
  }
  return cursorPlacementAt(bytes);
}

struct Utf8Lead {
  std::size_t length = 0;  // 0: the byte starts no sequence
  char32_t bits = 0;
  char32_t smallest = 0;  // below this the sequence is an overlong form
};

Utf8Lead utf8Lead(std::uint8_t byte) {
  if (byte >= 0xC2 && byte <= 0xDF) return {2, byte & 0x1Fu, 0x80};
  if (byte >= 0xE0 && byte <= 0xEF) return {3, byte & 0x0Fu, 0x800};
  if (byte >= 0xF0 && byte <= 0xF4) return {4, byte & 0x07u, 0x10000};
  return {};
}

// A well-formed UTF-8 sequence of a code point that is the glyph of some code-page-437 byte.
std::size_t glyphAt(std::string_view bytes) {
  const Utf8Lead lead = utf8Lead(static_cast<std::uint8_t>(bytes[0]));
  if (lead.length == 0 || bytes.size() < lead.length) return 0;
  char32_t codePoint = lead.bits;
  for (std::size_t i = 1; i < lead.length; ++i) {
    const auto continuation = static_cast<std::uint8_t>(bytes[i]);
    if ((continuation & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (continuation & 0x3Fu);
  }
  if (codePoint < lead.smallest || !cp437ByteFor(codePoint)) return 0;
  return lead.length;
}

// How many bytes, from the front, form one thing the display may send; 0 when none.
std::size_t tokenAt(std::string_view bytes) {
  const auto byte = static_cast<std::uint8_t>(bytes[0]);
  if (byte >= 0x20 && byte < 0x7F) return 1;
  if (byte == '\a') return 1;                  // the bell, when there is no other tone
  if (bytes.substr(0, 2) == "\r\n") return 2;  // a scroll on the last row
  if (byte == 0x1B) return controlAt(bytes);
  if (byte >= 0x80) return glyphAt(bytes);
  return 0;
}

}  // namespace

std::optional<std::size_t> firstStrayByte(std::string_view transcript) {
  for (std::size_t offset = 0; offset < transcript.size();) {
    const std::size_t length = tokenAt(transcript.substr(offset));
    if (length == 0) return offset;
    offset += length;
  }
  return std::nullopt;
}

std::string bytesAround(std::string_view transcript, std::size_t offset) {
  constexpr std::size_t kContext = 24;
  const std::size_t from = offset > kContext ? offset - kContext : 0;
  std::string shown;
  for (std::size_t i = from; i < transcript.size() && i < offset + kContext; ++i) {
    if (i == offset) shown += "[>>]";
    const auto byte = static_cast<std::uint8_t>(transcript[i]);
    if (byte >= 0x20 && byte < 0x7F) {
      shown += static_cast<char>(byte);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      shown += escaped;
    }
  }
  return shown;
}

}  // namespace cdmark::hostile
