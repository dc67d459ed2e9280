/*
 * Checks appendUtf8 against known byte sequences, first with four characters appended to one
 * string, then at the code points where the encoded length changes.
 */
#include "host/utf8.h"

#include <gtest/gtest.h>

#include <string>

#include "support/case_names.h"

namespace cdmark::host {
namespace {

TEST(Utf8Encoding, CoversEveryLength) {
  std::string out;
  appendUtf8(out, U'a');
  appendUtf8(out, U'\u00E9');
  appendUtf8(out, U'\u2302');
  appendUtf8(out, U'\U0001F600');
  // One, two, three and four bytes in turn, ten in all, which also shows that each call keeps what
  // was there.
  EXPECT_EQ(out, "a\xC3\xA9\xE2\x8C\x82\xF0\x9F\x98\x80");
}

struct Utf8Case {
  const char* what;
  char32_t codePoint;
  std::string bytes;
};

void PrintTo(const Utf8Case& c, std::ostream* out) { *out << c.what; }

class Utf8EdgeTest : public ::testing::TestWithParam<Utf8Case> {};

// Each length's first and last code point: a wrong bound shows as the wrong number of bytes.
TEST_P(Utf8EdgeTest, TakesTheBytesOfItsLength) {
  // The leading x shows that the bytes are appended and do not replace the string.
  std::string out = "x";
  appendUtf8(out, GetParam().codePoint);
  EXPECT_EQ(out, "x" + GetParam().bytes);
}

// NUL is built with an explicit length, because a string made from a literal would end before it.
INSTANTIATE_TEST_SUITE_P(
    Bounds, Utf8EdgeTest,
    ::testing::Values(Utf8Case{"nul", 0x00, std::string(1, '\0')},
                      Utf8Case{"last of one byte", 0x7F, "\x7F"},
                      Utf8Case{"first of two bytes", 0x80, "\xC2\x80"},
                      Utf8Case{"last of two bytes", 0x7FF, "\xDF\xBF"},
                      Utf8Case{"first of three bytes", 0x800, "\xE0\xA0\x80"},
                      Utf8Case{"last of three bytes", 0xFFFF, "\xEF\xBF\xBF"},
                      Utf8Case{"first of four bytes", 0x10000, "\xF0\x90\x80\x80"},
                      Utf8Case{"last code point", 0x10FFFF, "\xF4\x8F\xBF\xBF"}),
    case_names::whatOf<Utf8Case>);

}  // namespace
}  // namespace cdmark::host
