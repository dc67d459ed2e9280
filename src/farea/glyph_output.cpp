#include "farea/glyph_output.h"

#include "console/cp437.h"

namespace cdmark::farea {

// Printable ASCII is its own glyph in every form; only the other bytes need the table.
void appendGlyphs(std::string& out, std::string_view text, bool utf8) {
  for (const char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      out += c;
    } else {
      appendGlyph(out, byte, utf8);
    }
  }
}

void appendGlyphsPadded(std::string& out, std::string_view text, std::size_t columns,
                        bool utf8) {
  appendGlyphs(out, text, utf8);
  const std::size_t shown = glyphColumns(text);
  if (shown < columns) out.append(columns - shown, ' ');
}

}  // namespace cdmark::farea
