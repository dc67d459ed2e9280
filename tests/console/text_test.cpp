/*
 * Checks how command-line text becomes a 16-bit number and how the byte-string helpers cut, join
 * and compare. textToNumber reads the number at the front of a text and gives 0 when there is
 * none; toInt16 rounds and stores it, or leaves the variable and records a pending failure, which
 * the test has to take. The string helpers raise their failures instead, and expectFailure checks
 * code and location. Texts may hold NUL bytes, so such literals are built with an explicit length.
 */
#include "console/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "failure/pending_failure.h"
#include "support/case_names.h"
#include "support/raised_failure.h"

namespace cdmark {
namespace {

using testing::raisedFailure;

// Runs action and compares the failure it raised. ASSERT_TRUE returns from this helper when there
// was none, so the dereferences below it are not reached with an empty optional.
void expectFailure(const std::function<void()>& action, FailureCode code,
                   FailureLocation location) {
  const std::optional<Failure> failure = raisedFailure(action);
  ASSERT_TRUE(failure.has_value()) << "no failure raised";
  EXPECT_EQ(failure->code, code);
  EXPECT_EQ(failure->location, location);
}

// --- textToNumber -------------------------------------------------------------------------

struct NumberCase {
  std::string text;
  long double value;
};

// The length keeps the NUL from ending the text, and the 5 is written \x35 because \05 would be
// read as one octal escape.
const std::string kNulThenFive("\0\x35", 2);  // NUL, then the digit 5

// googletest finds this by argument-dependent lookup, so it has to stay in NumberCase's namespace.
void PrintTo(const NumberCase& c, std::ostream* out) { *out << case_names::fromBytes(c.text); }

// Names the cases after their text. googletest refuses equal names within one instantiation, so a
// text may stand in a list only once.
std::string textOf(const ::testing::TestParamInfo<NumberCase>& info) {
  return case_names::fromBytes(info.param.text);
}

class TextToNumberTest : public ::testing::TestWithParam<NumberCase> {};

// The comparison is exact, so a fraction needs the L suffix: 0.6 as a double is another value than
// 0.6L where long double is wider. Since -0 equals 0, the case for -0 says nothing of the sign.
TEST_P(TextToNumberTest, ReadsTheNumberAtTheFront) {
  const NumberCase& c = GetParam();
  EXPECT_EQ(textToNumber(c.text), c.value) << "text: \"" << c.text << "\"";
}

// Reading stops at the first byte that cannot go on with the number: "1 000" and "1,000" both give
// 1, and "+ 5" gives 0 because the blank comes before a digit.
INSTANTIATE_TEST_SUITE_P(
    CommandLineExamples, TextToNumberTest,
    ::testing::Values(NumberCase{"", 0}, NumberCase{"12abc", 12}, NumberCase{" 7", 7},
                      NumberCase{"-3", -3}, NumberCase{"70000", 70000}, NumberCase{"1 000", 1},
                      NumberCase{"1,000", 1}, NumberCase{"2.5E1", 25}, NumberCase{"abc", 0},
                      NumberCase{"+ 5", 0}, NumberCase{"&H1F", 31}, NumberCase{"1e3", 1000},
                      NumberCase{"4 2", 4}, NumberCase{"42 extra", 42}, NumberCase{"0.6", 0.6L},
                      NumberCase{"9999.4", 9999.4L}, NumberCase{"   42", 42}),
    textOf);

INSTANTIATE_TEST_SUITE_P(
    Decimal, TextToNumberTest,
    ::testing::Values(
        // Only space, tab and line feed are skipped at the front.
        NumberCase{"\t\n 5", 5}, NumberCase{"\r5", 0}, NumberCase{kNulThenFive, 0},
        NumberCase{"+5", 5}, NumberCase{"--5", 0}, NumberCase{"+-5", 0}, NumberCase{"-", 0},
        NumberCase{".", 0}, NumberCase{".5", 0.5L}, NumberCase{"-.5", -0.5L}, NumberCase{"5.", 5},
        NumberCase{"1.2.3", 1.2L}, NumberCase{"1 e3", 1}, NumberCase{"-0", 0},
        // The exponent: E or D in either case, an optional sign, digits that may be missing.
        NumberCase{"1E-2", 0.01L}, NumberCase{"1d2", 100}, NumberCase{"1D+2", 100},
        NumberCase{"1e", 1}, NumberCase{"1e+", 1}, NumberCase{"2.5e-", 2.5L},
        NumberCase{"1e2.5", 100}, NumberCase{"1f2", 1}, NumberCase{".e5", 0},
        NumberCase{"-2.5E+3x", -2500}),
    textOf);

// Eighteen digits are kept. 1234567890123456789 has nineteen: its 9 becomes 0, but the place still
// multiplies by ten. Leading zeros use up none of the eighteen, before or after the point.
INSTANTIATE_TEST_SUITE_P(
    SignificantDigits, TextToNumberTest,
    ::testing::Values(
        NumberCase{"123456789012345678", 123456789012345678.0L},
        // The 19th digit and later take no part, but whole digits still count their place.
        NumberCase{"1234567890123456789", 1234567890123456780.0L},
        NumberCase{"12345678901234567891234", 1.2345678901234567800000e22L},
        NumberCase{"0.1234567890123456789", 0.123456789012345678L},
        NumberCase{"000000000000000000000001", 1},
        NumberCase{"0.000000000000000000001234", 1.234e-21L},
        NumberCase{"100000000000000000000000000000", 1e29L}),
    textOf);

const long double kInfinity = std::numeric_limits<long double>::infinity();

// A huge exponent must not wrap round into a small one. Zero times an infinite power of ten would
// be NaN, which equals nothing, so 0e99999 has to come out as 0.
INSTANTIATE_TEST_SUITE_P(OutOfRange, TextToNumberTest,
                         ::testing::Values(NumberCase{"1e99999", kInfinity},
                                           NumberCase{"1e999999999999999999", kInfinity},
                                           NumberCase{"-1e5000", -kInfinity},
                                           NumberCase{"1e-99999", 0}, NumberCase{"0e99999", 0}),
                         textOf);

// 16-bit patterns while the digits fit 16 bits, 32-bit ones while they fit 32 bits, the plain
// magnitude beyond.
INSTANTIATE_TEST_SUITE_P(
    AmpersandForms, TextToNumberTest,
    ::testing::Values(NumberCase{"&h1f", 31}, NumberCase{" &H1F", 31}, NumberCase{"&HfF", 255},
                      NumberCase{"&H7FFF", 32767}, NumberCase{"&H8000", -32768},
                      NumberCase{"&HFFFF", -1}, NumberCase{"&H0000FFFF", -1},
                      NumberCase{"&H10000", 65536}, NumberCase{"&H7FFFFFFF", 2147483647},
                      NumberCase{"&H80000000", -2147483648.0L}, NumberCase{"&HFFFFFFFF", -1},
                      NumberCase{"&H100000000", 4294967296.0L}, NumberCase{"&O17", 15},
                      NumberCase{"&o17", 15}, NumberCase{"&Q17", 15}, NumberCase{"&q17", 15},
                      NumberCase{"&17", 15}, NumberCase{"&177777", -1}, NumberCase{"&B101", 5},
                      NumberCase{"&b1111111111111111", -1}, NumberCase{"&B2", 0},
                      NumberCase{"&18", 1}, NumberCase{"&8", 0}, NumberCase{"&O8", 0},
                      NumberCase{"&", 0}, NumberCase{"&X1", 0}, NumberCase{"&HG", 0},
                      NumberCase{"&H 1F", 0}, NumberCase{"&H1F 2", 31}, NumberCase{"-&H1F", 0},
                      NumberCase{"&H1.5", 1}, NumberCase{"&H1E2", 482}),
    textOf);

// --- toInt16 ------------------------------------------------------------------------------

class ToInt16Test : public ::testing::Test {
 protected:
  // Taking the failure also clears it, so one left by another test cannot be mistaken for this
  // one's.
  void SetUp() override { takePendingFailure(); }
  void TearDown() override { takePendingFailure(); }
};

// A half goes to the even neighbour before the range is judged: -32768.5 lies between -32769 and
// -32768, takes the even one and fits.
TEST_F(ToInt16Test, RoundsHalfToEvenAndStoresWhatFits) {
  struct Case {
    long double value;
    std::int16_t stored;
  };
  const std::vector<Case> cases = {
      {2.5L, 2},        {3.5L, 4},           {-2.5L, -2},       {-3.5L, -4},       {12.5L, 12},
      {13.5L, 14},      {0.5L, 0},           {1.5L, 2},         {0.6L, 1},         {0.4L, 0},
      {-0.4L, 0},       {-0.6L, -1},         {9999.4L, 9999},   {9999.5L, 10000},  {1000, 1000},
      {-32768, -32768}, {-32768.5L, -32768}, {32767.4L, 32767}, {32766.5L, 32766}, {0, 0},
  };
  for (const Case& c : cases) {
    // 123 is none of the expected results, so a missing store shows.
    std::int16_t variable = 123;
    toInt16(c.value, variable);
    EXPECT_EQ(variable, c.stored) << "value " << static_cast<double>(c.value);
    EXPECT_FALSE(takePendingFailure().has_value()) << "value " << static_cast<double>(c.value);
  }
}

// 32767.5 rounds to the even 32768 and is just out of range, as is -32768.6, which rounds to
// -32769. NaN and the infinities are refused the same way.
TEST_F(ToInt16Test, LeavesTheVariableAndRecordsFailure6WhenOutOfRange) {
  const std::vector<long double> values = {
      32767.5L,  32768,      70000,
      -32768.6L, -32769,     1e30L,
      kInfinity, -kInfinity, std::numeric_limits<long double>::quiet_NaN()};
  for (const long double value : values) {
    std::int16_t variable = 42;
    toInt16(value, variable);
    EXPECT_EQ(variable, 42) << "value " << static_cast<double>(value);
    EXPECT_EQ(takePendingFailure(), std::optional(FailureCode::numberOutOfRange))
        << "value " << static_cast<double>(value);
  }
}

TEST_F(ToInt16Test, CommandLineNumbersRoundAsTheyAreRead) {
  struct Case {
    std::string text;
    std::int16_t stored;
  };
  const std::vector<Case> cases = {
      {"0.5", 0}, {"0.6", 1}, {"9999.4", 9999}, {"9999.5", 10000}, {"1e3", 1000},
      {"4 2", 4}, {"+ 5", 0}, {"-5", -5},       {"abc", 0},        {"&HFFFF", -1}};
  for (const Case& c : cases) {
    std::int16_t variable = 0;
    toInt16(textToNumber(c.text), variable);
    EXPECT_EQ(variable, c.stored) << "text \"" << c.text << "\"";
  }
  // One variable serves both texts: each failure leaves it at 0, and taking the first failure lets
  // the second be seen by itself.
  std::int16_t cdNumber = 0;
  toInt16(textToNumber("70000"), cdNumber);
  EXPECT_EQ(cdNumber, 0);
  EXPECT_EQ(takePendingFailure(), std::optional(FailureCode::numberOutOfRange));
  // &H10000 needs 17 bits, so it is read as 65536; &HFFFF above fits 16 and is read as -1.
  toInt16(textToNumber("&H10000"), cdNumber);
  EXPECT_EQ(cdNumber, 0);
  EXPECT_EQ(takePendingFailure(), std::optional(FailureCode::numberOutOfRange));
}

// --- upperCase ----------------------------------------------------------------------------

TEST(TextUpperCaseTest, CapitalizesAsciiAndTheSevenCodePageLetters) {
  EXPECT_EQ(upperCase("yes"), "YES");
  EXPECT_EQ(upperCase("d:\\board 7"), "D:\\BOARD 7");
  EXPECT_EQ(upperCase("\x84\x94\x81\x82\xA4\x86\x87"), "\x8E\x99\x9A\x90\xA5\x8F\x80");
  EXPECT_EQ(upperCase(std::string("a\0b", 3)), std::string("A\0B", 3));
}

TEST(TextUpperCaseTest, LeavesEveryOtherByteAsItIs) {
  const std::string lowerLetters = "abcdefghijklmnopqrstuvwxyz\x84\x94\x81\x82\xA4\x86\x87";
  for (int byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    // find looks at the characters of the string, not at its terminator, so byte 0 is tested too.
    if (lowerLetters.find(c) != std::string::npos) continue;
    EXPECT_EQ(upperCase(std::string(1, c)), std::string(1, c)) << "byte " << byte;
  }
}

// --- substring, leftPart, concat, textEquals, textLength -------------------------------------

TEST(TextSubstringTest, TakesAtMostLengthBytesFromStart) {
  struct Case {
    std::string text;
    std::int16_t start;
    std::int16_t length;
    std::string part;
  };
  const std::vector<Case> cases = {
      {"ab", 3, 1, ""},
      {"ab", 3, 0, ""},
      {"ab", 200, 5, ""},
      {"abcdef", 2, 3, "bcd"},
      {"abcdef", 1, 6, "abcdef"},
      {"abc", 2, 32767, "bc"},
      {"abc", 1, 0, ""},
      {"", 1, 1, ""},
      {std::string("a\0b", 3), 2, 2, std::string("\0b", 2)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(substring(c.text, c.start, c.length), c.part)
        << "\"" << c.text << "\" from " << c.start << " for " << c.length;
  }
}

TEST(TextSubstringTest, StartBelowOneOrNegativeLengthIsFailure5) {
  expectFailure([] { substring("ab", 0, 1); }, FailureCode::invalidRequest,
                FailureLocation::substringArguments);
  expectFailure([] { substring("ab", -1, 1); }, FailureCode::invalidRequest,
                FailureLocation::substringArguments);
  expectFailure([] { substring("ab", 1, -1); }, FailureCode::invalidRequest,
                FailureLocation::substringArguments);
  // Start 5 lies past the end of the empty text, yet that does not hide the negative length.
  expectFailure([] { substring("", 5, -1); }, FailureCode::invalidRequest,
                FailureLocation::substringArguments);
}

TEST(TextLeftPartTest, TakesTheFirstBytes) {
  EXPECT_EQ(leftPart("", 1), "");
  EXPECT_EQ(leftPart("abc", 0), "");
  EXPECT_EQ(leftPart("abc", 2), "ab");
  EXPECT_EQ(leftPart("abc", 3), "abc");
  EXPECT_EQ(leftPart("abc", 32767), "abc");
  expectFailure([] { leftPart("abc", -1); }, FailureCode::invalidRequest,
                FailureLocation::leftPartArguments);
}

TEST(TextConcatTest, JoinsUpToTheLongestText) {
  EXPECT_EQ(concat("ab", std::string("\0c", 2)), std::string("ab\0c", 4));
  EXPECT_EQ(concat("", ""), "");
  // Two halves make the limit exactly because kMaxTextLength, 16366, is even: 8183 and 8183. One
  // byte more is too long.
  const std::string half(kMaxTextLength / 2, 'x');
  EXPECT_EQ(concat(half, half).size(), kMaxTextLength);
  expectFailure([&] { concat(half, half + "y"); }, FailureCode::textTooLong,
                FailureLocation::concatenationLength);
  expectFailure([] { concat(std::string(kMaxTextLength, 'x'), "y"); }, FailureCode::textTooLong,
                FailureLocation::concatenationLength);
}

TEST(TextEqualsTest, ComparesByteForByte) {
  EXPECT_FALSE(textEquals("Y", "y"));
  EXPECT_FALSE(textEquals("Y", "Y "));
  // A comparison that stopped at the NUL would call these two texts equal, and the next two as
  // well.
  EXPECT_FALSE(textEquals(std::string("a\0b", 3), std::string("a\0c", 3)));
  EXPECT_FALSE(textEquals(std::string("a\0", 2), "a"));
  EXPECT_TRUE(textEquals("Y", "Y"));
  EXPECT_TRUE(textEquals("", ""));
}

TEST(TextLengthTest, CountsBytesNulIncluded) {
  EXPECT_EQ(textLength(""), 0);
  EXPECT_EQ(textLength(std::string("a\0b", 3)), 3);
  EXPECT_EQ(textLength(std::string(kMaxTextLength, 'x')), 16366);
}

}  // namespace
}  // namespace cdmark
