/*
 * Checks that Decimal shows a 64-bit integer as decimal digits, and that copied, assigned, moved
 * and reallocated objects still show them. Each value in the table runs through all three tests.
 */
#include "farea/decimal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "support/case_names.h"

namespace cdmark::farea {
namespace {

struct DecimalCase {
  const char* what;
  std::int64_t value;
  std::string digits;
};

void PrintTo(const DecimalCase& c, std::ostream* out) { *out << c.what; }

class DecimalTest : public ::testing::TestWithParam<DecimalCase> {};

TEST_P(DecimalTest, ShowsTheDigits) {
  EXPECT_EQ(Decimal(GetParam().value).view(), GetParam().digits);
}

// A copy or a move outlives the original's storage: it must show its own digits.
TEST_P(DecimalTest, ACopyAndAMoveShowTheSameDigits) {
  const Decimal original(GetParam().value);
  const Decimal copied(original);
  // Starts from 1, a value no row uses, so an assignment that left the old digits in place would
  // fail.
  Decimal assigned(1);
  assigned = original;
  EXPECT_EQ(copied.view(), GetParam().digits);
  EXPECT_EQ(assigned.view(), GetParam().digits);
  // Equal text is not enough: the original is still alive, so a view into its storage would read
  // correctly too. Different addresses show that the copy has its own.
  EXPECT_NE(copied.view().data(), original.view().data());

  Decimal source(GetParam().value);
  const Decimal moved(std::move(source));
  EXPECT_EQ(moved.view(), GetParam().digits);
}

TEST_P(DecimalTest, ManyInAGrowingVectorKeepTheirDigits) {
  // Nothing is reserved, so the vector reallocates as it grows and its elements change address. A
  // view kept into the old storage would no longer be valid.
  std::vector<Decimal> numbers;
  for (int i = 0; i < 100; ++i) numbers.emplace_back(GetParam().value);
  for (const Decimal& number : numbers) ASSERT_EQ(number.view(), GetParam().digits);
}

// The smallest value has no positive counterpart in std::int64_t, so it catches digits made by
// plain negation.
INSTANTIATE_TEST_SUITE_P(
    Values, DecimalTest,
    ::testing::Values(
        DecimalCase{"zero", 0, "0"}, DecimalCase{"one digit", 7, "7"},
        DecimalCase{"an area count", 32767, "32767"}, DecimalCase{"negative", -1, "-1"},
        DecimalCase{"most negative cd", -32768, "-32768"},
        DecimalCase{"largest", std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
        DecimalCase{"smallest", std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"}),
    case_names::whatOf<DecimalCase>);

}  // namespace
}  // namespace cdmark::farea
