/*
 * Appending the escaped form of a byte string walks a view from the front and takes one step per
 * pass: a printable ASCII byte is copied, a printable UTF-8 character is copied whole when the
 * reader's codeset allows it, and otherwise one byte is written as an escape. The UTF-8 check
 * decodes a character fully before any of it is copied. Output is added to the caller's string,
 * and no state is kept between calls.
 */
#include "failure/escaped_text.h"

#include <array>

namespace cdmark {
namespace {

bool isPrintableAscii(unsigned char byte) { return byte >= 0x20 && byte < 0x7F; }

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

struct Lead {
  std::size_t length;
  char32_t bits;
};

// The length a lead byte announces and the bits it carries; length 0 for a byte that leads no
// character (a continuation byte, 0xC0, 0xC1, 0xF5 and up).
Lead leadOf(unsigned char byte) {
  if (byte >= 0xC2 && byte <= 0xDF) return {2, byte & 0x1Fu};
  if (byte >= 0xE0 && byte <= 0xEF) return {3, byte & 0x0Fu};
  if (byte >= 0xF0 && byte <= 0xF4) return {4, byte & 0x07u};
  return {0, 0};
}

// The smallest code point each length may carry: anything less is an overlong form.
constexpr std::array<char32_t, 5> kLeastOfLength = {0, 0, 0x80, 0x800, 0x10000};

}  // namespace

void appendEscapedByte(std::string& out, std::uint8_t byte) {
  switch (byte) {
    case '\a':
      out += "\\a";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\v':
      out += "\\v";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\r':
      out += "\\r";
      return;
    case 0x1B:
      out += "\\e";
      return;
    default:
      break;
  }
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  out += "\\x";
  // Two digits even for small values, high half first: 0x9B gives "\x9B" and 0x01 gives "\x01".
  out += kDigits[byte >> 4];
  out += kDigits[byte & 0x0F];
}

std::size_t printableUtf8Length(std::string_view bytes) {
  if (bytes.empty()) return 0;
  const Lead lead = leadOf(static_cast<unsigned char>(bytes.front()));
  // Must come before the loop, which reads lead.length bytes: a character cut off at the end
  // counts as malformed.
  if (lead.length == 0 || bytes.size() < lead.length) return 0;
  char32_t codePoint = lead.bits;
  for (std::size_t i = 1; i < lead.length; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (!isContinuation(byte)) return 0;
    // Each continuation byte adds six bits: 0xC3 0xA9 starts with 3, and 3 << 6 | 0x29 gives
    // U+00E9.
    codePoint = (codePoint << 6) | (byte & 0x3Fu);
  }
  if (codePoint < kLeastOfLength[lead.length] || codePoint > 0x10FFFF) return 0;
  // 0xC2 0x9B is well formed, but it means U+009B, a C1 control, so it is refused here.
  if (codePoint < 0xA0 || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
  return lead.length;
}

void appendEscaped(std::string& out, std::string_view bytes, bool utf8) {
  while (!bytes.empty()) {
    const auto byte = static_cast<unsigned char>(bytes.front());
    if (isPrintableAscii(byte)) {
      out += static_cast<char>(byte);
      bytes.remove_prefix(1);
      continue;
    }
    const std::size_t character = utf8 ? printableUtf8Length(bytes) : 0;
    if (character > 0) {
      out.append(bytes.substr(0, character));
      bytes.remove_prefix(character);
      continue;
    }
    // Just one byte is used up, so decoding starts afresh at the next one and a valid character
    // after a stray byte is still copied whole.
    appendEscapedByte(out, byte);
    bytes.remove_prefix(1);
  }
}

std::string escaped(std::string_view bytes, bool utf8) {
  std::string out;
  appendEscaped(out, bytes, utf8);
  return out;
}

}  // namespace cdmark
