/*
 * Pads glyph text by column count, not output bytes, so multi-byte UTF-8 still lines up.
 */
#include "farea/glyph_output.h"

#include "console/cp437.h"

namespace cdmark::farea {

void appendGlyphsPadded(std::string& out, std::string_view text, std::size_t columns, bool utf8) {
  appendGlyphs(out, text, utf8);
  const std::size_t shown = glyphColumns(text);
  // Wider text stays whole; without this test the unsigned subtraction would wrap.
  if (shown < columns) out.append(columns - shown, ' ');
}

}  // namespace cdmark::farea
