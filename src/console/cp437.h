#pragma once
// Code page 437, the PC's character set, as the glyphs a terminal can show. Every byte has a
// glyph, the control bytes included (0x01 is a smiling face, 0x7F a house), so no byte of a text
// ever reaches the terminal as a control code. iconv's CP437 keeps the controls as controls,
// which is why the table is our own.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cdmark {

// The code point of the glyph the PC shows for the byte; 0x00 shows as a blank.
char32_t glyphFor(std::uint8_t byte);
// The byte whose glyph the code point is, if any. A blank is always 0x20, never 0x00.
std::optional<std::uint8_t> cp437ByteFor(char32_t codePoint);

// Characters as the bytes whose glyphs they are; one with no such byte becomes `unmapped`.
std::string cp437FromCodePoints(std::u32string_view codePoints, char unmapped);

// Printable ASCII: the bytes that are their own glyph, in UTF-8 and without it.
inline bool isItsOwnGlyph(char byte) {
  const auto value = static_cast<unsigned char>(byte);
  return value >= 0x20 && value < 0x7F;
}

// What shows the byte on a terminal: its glyph in UTF-8, or, on a terminal without UTF-8, the
// glyph when it is printable ASCII and '?' otherwise.
void appendGlyph(std::string& out, std::uint8_t byte, bool utf8);
// The glyphs of the bytes one after another; printable ASCII, its own glyph in UTF-8 and without
// it, goes out as it stands, a stretch at a time.
void appendGlyphs(std::string& out, std::string_view bytes, bool utf8);

}  // namespace cdmark
