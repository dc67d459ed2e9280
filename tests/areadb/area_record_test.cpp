// The record's encodings: text fields in both directions, 16-bit fields, and the blank record
// byte for byte. The board software reads these bytes, so each is pinned to a literal offset.

#include "areadb/area_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_names.h"
#include "support/record_oracle.h"

namespace cdmark {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Passes literal fields through decodeTextField, and checks what encodeTextField and encodeInt16
// write against expected bytes. The decoding rules are rows of a parameter table run by one test
// body, while each encoding rule has a test of its own. Text buffers start out filled with 0xEE,
// so a byte the encoder left untouched would show up in the comparison. The last tests compare
// whole records: the blank one and a default-constructed one.
Bytes bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

Text decoded(const std::string& field) {
  const Bytes bytes = bytesOf(field);
  return decodeTextField(bytes);
}

// One decoding rule: the raw field and the text it must give. Both are string objects, not C
// strings, because they may hold NULs.
struct DecodeCase {
  const char* what;
  std::string field;
  Text text;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in DecodeCase's namespace;
// without it a failure would print the struct's raw bytes.
void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.what; }

class DecodeTextFieldTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTextFieldTest, ReadsTheFieldAsTheBoardWroteIt) {
  EXPECT_EQ(decoded(GetParam().field), GetParam().text) << GetParam().what;
}

using namespace std::string_literals;

// Each field is ten bytes long. The end loses any mix of spaces and NULs, the front only spaces: "
// ab \0 \0  " is cut to "  ab" and then to "ab". Literals with a NUL inside need the s suffix, or
// they would stop at the first one.
INSTANTIATE_TEST_SUITE_P(
    TextRules, DecodeTextFieldTest,
    ::testing::Values(DecodeCase{"terminated text", "AREA\0     "s, "AREA"},
                      DecodeCase{"inner NUL kept", "AB\0CD\0    "s, "AB\0CD"s},
                      DecodeCase{"all spaces", "          ", ""},
                      DecodeCase{"all NULs", std::string(10, '\0'), ""},
                      DecodeCase{"spaces and NULs mixed", " \0 \0\0  \0 \0"s, ""},
                      DecodeCase{"leading spaces dropped, trailing mix too", "  ab \0 \0  "s, "ab"},
                      DecodeCase{"leading NUL kept", "\0ab\0      "s, "\0ab"s},
                      DecodeCase{"only spaces dropped from the front", "\t ab\0     "s, "\t ab"},
                      DecodeCase{"no terminator reads the whole field", "ABCDEFGHIJ", "ABCDEFGHIJ"},
                      DecodeCase{"inner spaces kept", "a  b\0     "s, "a  b"}),
    case_names::whatOf<DecodeCase>);

TEST(EncodeTextFieldTest, TextIsFollowedByOneNulThenSpaces) {
  Bytes field(10, 0xEE);
  encodeTextField(field, "abc");
  EXPECT_EQ(field, bytesOf("abc\0      "s));
}

// 40 characters and the NUL fill all 41 bytes, leaving no room for padding.
TEST(EncodeTextFieldTest, LongestTextPutsItsNulInTheLastByte) {
  Bytes field(41, 0xEE);
  const Text forty(40, 'x');
  encodeTextField(field, forty);
  EXPECT_EQ(field, bytesOf(forty + '\0'));
}

// 42 characters are cut to 40, not 41, because the last byte is kept for the NUL.
TEST(EncodeTextFieldTest, LongerTextIsCutToTheField) {
  Bytes field(41, 0xEE);
  encodeTextField(field, Text(40, 'x') + "yz");
  EXPECT_EQ(field, bytesOf(Text(40, 'x') + '\0'));
}

TEST(EncodeTextFieldTest, EmptyTextIsTheBlankField) {
  Bytes field(81, 0xEE);
  encodeTextField(field, "");
  EXPECT_EQ(field, bytesOf('\0' + std::string(80, ' ')));
}

TEST(EncodeTextFieldTest, LeadingAndTrailingSpacesAreWrittenButNotReadBack) {
  Bytes field(81, 0xEE);
  encodeTextField(field, "  mid dle ");
  EXPECT_EQ(Bytes(field.begin(), field.begin() + 11), bytesOf("  mid dle \0"s));
  EXPECT_EQ(decodeTextField(field), "mid dle");
}

// Decoding trims from the end and does not stop at the first NUL, so "cd" is still read.
TEST(EncodeTextFieldTest, InnerNulSurvivesAWriteAndARead) {
  Bytes field(81, 0xEE);
  encodeTextField(field, "ab\0cd"s);
  EXPECT_EQ(decodeTextField(field), "ab\0cd"s);
}

TEST(Int16FieldTest, LowByteFirstTwosComplement) {
  struct Case {
    std::int16_t value;
    std::uint8_t low;
    std::uint8_t high;
  };
  // The cases include both ends of the range: -32768 is 0x8000, stored as 0x00 then 0x80.
  for (const Case c : {Case{0, 0x00, 0x00}, Case{7, 0x07, 0x00}, Case{0x1234, 0x34, 0x12},
                       Case{-1, 0xFF, 0xFF}, Case{-32768, 0x00, 0x80}, Case{32767, 0xFF, 0x7F}}) {
    std::array<std::uint8_t, 2> field{};
    encodeInt16(field, c.value);
    EXPECT_EQ(field[0], c.low) << c.value;
    EXPECT_EQ(field[1], c.high) << c.value;
    EXPECT_EQ(decodeInt16(field), c.value);
  }
}

TEST(BlankAreaRecordTest, MatchesTheBoardsBlankRecordByteForByte) {
  const AreaRecord blank = blankAreaRecord();
  const Bytes bytes(blank.bytes.begin(), blank.bytes.end());
  EXPECT_EQ(bytes, oracle::blankRecord());
}

// Zeroed is not the same as blank: a blank text field is a NUL followed by spaces.
TEST(AreaRecordTest, StartsAsZeroBytes) {
  const AreaRecord record;
  EXPECT_EQ(Bytes(record.bytes.begin(), record.bytes.end()), Bytes(4096, 0));
}

}  // namespace
}  // namespace cdmark
