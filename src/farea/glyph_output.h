#pragma once
// The board's texts on standard output: every byte as its code-page-437 glyph, as the PC
// screen shows it, so a stored control byte never acts on the reader's terminal. UTF-8 when the
// user's locale uses it; otherwise printable ASCII shows as itself and every other byte as '?'.

#include <cstddef>
#include <string>
#include <string_view>

#include "console/cp437.h"

namespace cdmark::farea {

// The glyphs themselves: cdmark::appendGlyphs, the screen's own.

// Every byte shows as one glyph, and every glyph takes one column.
inline std::size_t glyphColumns(std::string_view text) { return text.size(); }

// The glyphs, then blanks up to `columns`.
void appendGlyphsPadded(std::string& out, std::string_view text, std::size_t columns, bool utf8);

}  // namespace cdmark::farea
