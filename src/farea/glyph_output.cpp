#include "farea/glyph_output.h"

#include <algorithm>

#include "console/cp437.h"

namespace cdmark::farea {

namespace {

// Printable ASCII is its own glyph in every form; only the other bytes need the table.
bool isItsOwnGlyph(char c) {
  const auto byte = static_cast<std::uint8_t>(c);
  return byte >= 0x20 && byte < 0x7F;
}

}  // namespace

// A board's texts are mostly printable ASCII: each run of it goes out in one piece.
void appendGlyphs(std::string& out, std::string_view text, bool utf8) {
  while (!text.empty()) {
    const auto runEnd = std::find_if_not(text.begin(), text.end(), isItsOwnGlyph);
    out.append(text.begin(), runEnd);
    text.remove_prefix(static_cast<std::size_t>(runEnd - text.begin()));
    if (text.empty()) return;
    appendGlyph(out, static_cast<std::uint8_t>(text.front()), utf8);
    text.remove_prefix(1);
  }
}

void appendGlyphsPadded(std::string& out, std::string_view text, std::size_t columns, bool utf8) {
  appendGlyphs(out, text, utf8);
  const std::size_t shown = glyphColumns(text);
  if (shown < columns) out.append(columns - shown, ' ');
}

}  // namespace cdmark::farea
