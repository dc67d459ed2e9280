/*
 * Converts code page 437 bytes, one at a time and in order, into UTF-8 text.
 */
#include "e2e/cp437_glyphs.h"

#include <cstdint>

#include "console/cp437.h"

namespace cdmark::e2e {

std::string glyphsOf(std::string_view cp437Bytes) {
  std::string utf8;
  for (const char character : cp437Bytes)
    appendGlyph(utf8, static_cast<std::uint8_t>(character), /*utf8=*/true);
  return utf8;
}

}  // namespace cdmark::e2e
