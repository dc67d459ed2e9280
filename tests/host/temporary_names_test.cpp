// The one rule for the names of the program's temporaries, on every host: a name is taken as
// one of them only when it is exactly what the program itself writes, and its maker is read
// back from it.

#include "host/temporary_names.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace cdmark::host {
namespace {

// The maker comes first and the serial second, both in plain decimal without padding. The second
// check uses 4294967295, the largest 32-bit value, for both numbers, so neither may be cut short
// or printed as negative.
TEST(TemporaryNamesTest, TheNameCarriesTheMakerAndTheSerial) {
  EXPECT_EQ(temporaryName(4242, 7), "~cdmark-4242-7.tmp");
  EXPECT_EQ(temporaryName(4294967295u, 4294967295u), "~cdmark-4294967295-4294967295.tmp");
}

// Reading must undo writing over the whole range: makers and serials from the smallest to the
// largest are paired, and an empty result would fail the comparison as well as a wrong maker.
TEST(TemporaryNamesTest, EveryNameMadeIsReadBackWithItsMaker) {
  for (const TemporaryMaker maker : {1u, 12u, 4000000000u, 4294967295u}) {
    for (const unsigned serial : {0u, 1u, 99u, 4294967295u}) {
      EXPECT_EQ(makerOfTemporary(temporaryName(maker, serial)), maker) << maker << " " << serial;
    }
  }
}

// The pattern and the name maker have to change together: a search by a pattern that no longer
// fits would pass over the program's own files.
TEST(TemporaryNamesTest, ThePatternMatchesTheNamesMade) {
  const std::string name = temporaryName(12, 3);
  const std::size_t star = kTemporaryPattern.find('*');
  // Without a star, star + 1 would wrap round to 0 and the checks below would compare the whole
  // pattern.
  ASSERT_NE(star, std::string_view::npos);
  EXPECT_TRUE(name.starts_with(kTemporaryPattern.substr(0, star)));
  EXPECT_TRUE(name.ends_with(kTemporaryPattern.substr(star + 1)));
}

struct NameCase {
  const char* label;
  const char* name;
  // Empty when the name must be refused.
  std::optional<TemporaryMaker> maker;
};

// GoogleTest finds this by the argument's namespace and shows the label in place of the raw
// members.
void PrintTo(const NameCase& c, std::ostream* out) { *out << c.label; }

class TemporaryNameReadingTest : public ::testing::TestWithParam<NameCase> {};

// Anything else, a user's own "~cdmark-12-notes.tmp" among them, is never taken for a temporary
// and so never removed.
TEST_P(TemporaryNameReadingTest, TakesOnlyTheProgramsOwnNames) {
  EXPECT_EQ(makerOfTemporary(GetParam().name), GetParam().maker);
}

// Refused names mostly differ from a good one in a single respect. 4294967296 is one past 32 bits
// and would wrap to 0 if the overflow went unnoticed; 012 has the value 12, but the program writes
// no leading zeros. Zero is allowed as a serial and refused as a maker.
INSTANTIATE_TEST_SUITE_P(
    Names, TemporaryNameReadingTest,
    ::testing::Values(
        NameCase{"Plain", "~cdmark-12-3.tmp", 12u}, NameCase{"SerialZero", "~cdmark-12-0.tmp", 12u},
        NameCase{"LargestMaker", "~cdmark-4294967295-1.tmp", 4294967295u},
        NameCase{"WordForSerial", "~cdmark-12-notes.tmp", std::nullopt},
        NameCase{"SerialWithWord", "~cdmark-12-3a.tmp", std::nullopt},
        NameCase{"NoSerial", "~cdmark-12-.tmp", std::nullopt},
        NameCase{"NoDash", "~cdmark-12.tmp", std::nullopt},
        NameCase{"NoMaker", "~cdmark--4.tmp", std::nullopt},
        NameCase{"WordForMaker", "~cdmark-x-1.tmp", std::nullopt},
        NameCase{"MakerZero", "~cdmark-0-1.tmp", std::nullopt},
        NameCase{"MakerPastThirtyTwoBits", "~cdmark-4294967296-1.tmp", std::nullopt},
        NameCase{"MakerFarPastAnyNumber", "~cdmark-99999999999999999999999-1.tmp", std::nullopt},
        NameCase{"SerialPastThirtyTwoBits", "~cdmark-12-4294967296.tmp", std::nullopt},
        NameCase{"NegativeMaker", "~cdmark--12-1.tmp", std::nullopt},
        NameCase{"SignedMaker", "~cdmark-+12-1.tmp", std::nullopt},
        NameCase{"SignedSerial", "~cdmark-12-+1.tmp", std::nullopt},
        NameCase{"LeadingZeroMaker", "~cdmark-012-1.tmp", std::nullopt},
        NameCase{"LeadingZeroSerial", "~cdmark-12-01.tmp", std::nullopt},
        NameCase{"ThirdNumber", "~cdmark-12-1-2.tmp", std::nullopt},
        NameCase{"SpaceInside", "~cdmark-12 -1.tmp", std::nullopt},
        NameCase{"OtherSuffix", "~cdmark-7-1.tmpx", std::nullopt},
        NameCase{"UpperCaseSuffix", "~cdmark-7-1.TMP", std::nullopt},
        NameCase{"UpperCaseStem", "~CDMARK-7-1.tmp", std::nullopt},
        NameCase{"NoTilde", "cdmark-7-1.tmp", std::nullopt},
        NameCase{"StemAndSuffixOnly", "~cdmark-.tmp", std::nullopt},
        NameCase{"Empty", "", std::nullopt}, NameCase{"Database", "FAREA.DAT", std::nullopt}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace cdmark::host
