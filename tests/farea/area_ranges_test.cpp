/*
 * Checks that areaRanges folds a rising list of area numbers into one line of text, where
 * neighbours join as first-last and the pieces are parted by a comma and a blank. A table of short
 * lists runs through one parameterised test, and a separate test takes a list of 8197 numbers.
 */
#include "farea/area_ranges.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_names.h"

namespace cdmark::farea {
namespace {

struct RangesCase {
  const char* what;
  std::vector<std::int64_t> numbers;
  std::string shown;
};

void PrintTo(const RangesCase& c, std::ostream* out) { *out << c.what; }

class AreaRangesTest : public ::testing::TestWithParam<RangesCase> {};

TEST_P(AreaRangesTest, RunsOfConsecutiveAreasAreRanges) {
  EXPECT_EQ(areaRanges(GetParam().numbers), GetParam().shown);
}

// Two neighbours already make a range, so {3, 4} gives "3-4" while {3, 5} stays two numbers. An
// empty list gives an empty string.
INSTANTIATE_TEST_SUITE_P(
    Numbers, AreaRangesTest,
    ::testing::Values(RangesCase{"none", {}, ""}, RangesCase{"one", {7}, "7"},
                      RangesCase{"two apart", {3, 5}, "3, 5"},
                      RangesCase{"two in a row", {3, 4}, "3-4"},
                      RangesCase{"mixed", {1, 2, 3, 4, 7, 9, 10, 11}, "1-4, 7, 9-11"},
                      RangesCase{"ends alone", {1, 2, 9}, "1-2, 9"},
                      RangesCase{"whole board", {1, 2, 3, 4, 5, 6, 7, 8}, "1-8"}),
    case_names::whatOf<RangesCase>);

TEST(AreaRangesLongTest, ThousandsOfAreasInUseMakeOneShortLine) {
  std::vector<std::int64_t> numbers{1, 2, 3, 4, 7};
  for (std::int64_t n = 9; n <= 8200; ++n) numbers.push_back(n);
  EXPECT_EQ(areaRanges(numbers), "1-4, 7, 9-8200");
}

}  // namespace
}  // namespace cdmark::farea
