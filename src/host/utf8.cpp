/*
 * Encodes one code point as UTF-8 at the end of the caller's string, with the lead byte first and
 * six bits in each byte after it.
 */
#include "host/utf8.h"

#include <cstddef>

namespace cdmark::host {

// The bytes are put together first and appended at once.
void appendUtf8(std::string& out, char32_t codePoint) {
  if (codePoint < 0x80) {
    out.push_back(static_cast<char>(codePoint));
    return;
  }
  char bytes[4];
  std::size_t length = 0;
  auto put = [&](char32_t value) { bytes[length++] = static_cast<char>(value); };
  if (codePoint < 0x800) {
    put(0xC0 | (codePoint >> 6));
    put(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    // U+2502 gives 0xE2, 0x94, 0x82: its top four bits, the middle six, the low six.
    put(0xE0 | (codePoint >> 12));
    put(0x80 | ((codePoint >> 6) & 0x3F));
    put(0x80 | (codePoint & 0x3F));
  } else {
    put(0xF0 | (codePoint >> 18));
    put(0x80 | ((codePoint >> 12) & 0x3F));
    put(0x80 | ((codePoint >> 6) & 0x3F));
    put(0x80 | (codePoint & 0x3F));
  }
  out.append(bytes, length);
}

}  // namespace cdmark::host
