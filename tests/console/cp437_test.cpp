/*
 * Checks three conversions of code page 437 against sample values and against each other: byte to
 * glyph, glyph back to byte, and byte to output text in UTF-8 or ASCII. Bytes 0x00 and 0x20 both
 * show as a blank, which is why the tests of distinct glyphs and of the round trip start at byte
 * 1.
 */
#include "console/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace cdmark {
namespace {

struct GlyphCase {
  std::uint8_t byte;
  char32_t glyph;
};

TEST(Cp437Glyphs, ShowEveryByteAsThePcDoes) {
  const std::vector<GlyphCase> cases = {
      {0x00, U' '},      {0x01, U'\u263A'}, {0x03, U'\u2665'}, {0x07, U'\u2022'}, {0x08, U'\u25D8'},
      {0x09, U'\u25CB'}, {0x0A, U'\u25D9'}, {0x0D, U'\u266A'}, {0x1B, U'\u2190'}, {0x1F, U'\u25BC'},
      {0x20, U' '},      {0x41, U'A'},      {0x7E, U'~'},      {0x7F, U'\u2302'}, {0x80, U'\u00C7'},
      {0x84, U'\u00E4'}, {0x8E, U'\u00C4'}, {0x9E, U'\u20A7'}, {0xB0, U'\u2591'}, {0xB3, U'\u2502'},
      {0xC9, U'\u2554'}, {0xDB, U'\u2588'}, {0xE0, U'\u03B1'}, {0xE1, U'\u00DF'}, {0xE6, U'\u00B5'},
      {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'},
  };
  for (const GlyphCase& c : cases) {
    EXPECT_EQ(glyphFor(c.byte), c.glyph) << "byte " << int{c.byte};
  }
}

TEST(Cp437Glyphs, NoByteShowsAsAControlCode) {
  // The counter is an int, since a std::uint8_t would wrap from 255 to 0 and the loop would not
  // end.
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t glyph = glyphFor(static_cast<std::uint8_t>(byte));
    EXPECT_GE(glyph, U' ') << "byte " << byte;
    // Rules out DEL and the C1 controls, 0x7F to 0x9F, which lie above the blank.
    EXPECT_FALSE(glyph >= 0x7F && glyph < 0xA0) << "byte " << byte;
  }
}

TEST(Cp437Glyphs, AreDistinctApartFromTheTwoBlanks) {
  std::set<char32_t> glyphs;
  for (int byte = 1; byte < 256; ++byte) glyphs.insert(glyphFor(static_cast<std::uint8_t>(byte)));
  EXPECT_EQ(glyphs.size(), 255u);
}

TEST(Cp437Lookup, FindsTheByteOfEveryGlyph) {
  for (int byte = 1; byte < 256; ++byte) {
    const auto expected = static_cast<std::uint8_t>(byte);
    EXPECT_EQ(cp437ByteFor(glyphFor(expected)), expected) << "byte " << byte;
  }
  EXPECT_EQ(cp437ByteFor(U' '), 0x20) << "a blank is the space, never 0x00";
  EXPECT_EQ(cp437ByteFor(U'\u20AC'), std::nullopt) << "the euro sign has no byte";
  // A code point is not taken as a byte value: byte 0x9B exists, but its glyph is another one.
  EXPECT_EQ(cp437ByteFor(U'\u009B'), std::nullopt);
}

struct EncodingCase {
  std::uint8_t byte;
  std::string utf8;
  std::string ascii;
};

TEST(Cp437Encoding, GivesUtf8OrPrintableAsciiAndQuestionMarks) {
  const std::vector<EncodingCase> cases = {
      {'A', "A", "A"},
      {0x00, " ", " "},
      {0x01, "\xE2\x98\xBA", "?"},
      {0x1B, "\xE2\x86\x90", "?"},
      {0x7F, "\xE2\x8C\x82", "?"},
      {0x82, "\xC3\xA9", "?"},
      {0xFF, "\xC2\xA0", "?"},
  };
  // Without UTF-8, whatever is not printable ASCII becomes a question mark, while 0x00 still gives
  // its blank.
  for (const EncodingCase& c : cases) {
    std::string utf8;
    std::string ascii;
    appendGlyph(utf8, c.byte, true);
    appendGlyph(ascii, c.byte, false);
    EXPECT_EQ(utf8, c.utf8) << "byte " << int{c.byte};
    EXPECT_EQ(ascii, c.ascii) << "byte " << int{c.byte};
  }
}

}  // namespace
}  // namespace cdmark
