/*
 * Checks how the interpreter's command is picked out of an environment given as NAME=value
 * entries, either as a null-terminated array of C strings or as a vector of strings. The plain
 * tests fix the exact-case rule for both forms; the parameterised ones run the lookup with the way
 * names are matched as a further input. The first matching entry wins, leading spaces of its value
 * are dropped, and std::nullopt stands for a name that is not defined.
 */
#include "process/interpreter_lookup.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/case_names.h"

namespace cdmark {
namespace {

TEST(ComspecTest, TakesTheValueOfTheExactNameWithLeadingSpacesSkipped) {
  // A small-letter name and a longer name come first and must be passed over, and the later second
  // COMSPEC must not replace the first. Just the leading spaces go: "  /bin/sh -x " gives "/bin/sh
  // -x " with its last space.
  const char* const environment[] = {"PATH=/bin",
                                     "comspec=/bin/lower",
                                     "COMSPECX=/bin/longer",
                                     "COMSPEC=  /bin/sh -x ",
                                     "COMSPEC=/bin/second",
                                     nullptr};
  EXPECT_EQ(comspecFromEnvironment(environment), std::optional<std::string>("/bin/sh -x "));
}

TEST(ComspecTest, NothingWhenNotDefined) {
  // None of these defines COMSPEC: one differs in case, one has a space before the name and one
  // has no equals sign.
  const char* const environment[] = {"PATH=/bin", "Comspec=/bin/sh", " COMSPEC=/bin/sh", "COMSPEC",
                                     nullptr};
  EXPECT_EQ(comspecFromEnvironment(environment), std::nullopt);
  const char* const empty[] = {nullptr};
  EXPECT_EQ(comspecFromEnvironment(empty), std::nullopt);
  EXPECT_EQ(comspecFromEnvironment(nullptr), std::nullopt);
}

TEST(ComspecTest, ADefinedButEmptyValueIsStillDefined) {
  // All three spaces are skipped, which leaves an empty string and not std::nullopt.
  const char* const environment[] = {"COMSPEC=   ", nullptr};
  EXPECT_EQ(comspecFromEnvironment(environment), std::optional<std::string>(""));
}

// The host gives its environment as strings; the same entries give the same answer.
TEST(ComspecTest, TheHostsEnvironmentIsReadByTheSameRule) {
  const std::vector<std::string> environment = {"PATH=/bin", "comspec=/bin/lower",
                                                "COMSPEC=  /bin/sh -x ", "COMSPEC=/bin/second"};
  EXPECT_EQ(comspecFromEnvironment(environment), std::optional<std::string>("/bin/sh -x "));
  EXPECT_EQ(comspecFromEnvironment(std::vector<std::string>{"PATH=/bin", " COMSPEC=/bin/sh"}),
            std::nullopt);
  EXPECT_EQ(comspecFromEnvironment(std::vector<std::string>{}), std::nullopt);
}

// Windows spells the name ComSpec and matches names without regard to case.
struct HostEnvironmentCase {
  const char* name;
  std::vector<std::string> environment;
  EnvironmentNames names;
  std::optional<std::string> comspec;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// HostEnvironmentCase; without it a failure would print the raw bytes of the case.
void PrintTo(const HostEnvironmentCase& c, std::ostream* out) { *out << c.name; }

class HostEnvironmentTest : public ::testing::TestWithParam<HostEnvironmentCase> {};

TEST_P(HostEnvironmentTest, FindsTheInterpreterAsTheHostMatchesNames) {
  const HostEnvironmentCase& c = GetParam();
  EXPECT_EQ(comspecFromEnvironment(c.environment, c.names), c.comspec);
}

// In FirstOfTwoSpellings both entries match and the order decides; in ExactCaseTakesCapitals the
// first entry is passed over, though it would win with caseBlind.
INSTANTIATE_TEST_SUITE_P(
    Names, HostEnvironmentTest,
    ::testing::Values(
        HostEnvironmentCase{"WindowsSpelling",
                            {"Path=C:\\WINDOWS", "ComSpec=C:\\WINDOWS\\system32\\cmd.exe"},
                            EnvironmentNames::caseBlind,
                            "C:\\WINDOWS\\system32\\cmd.exe"},
        HostEnvironmentCase{"LowerCaseWithSpaces",
                            {"comspec=  C:\\FAKE.EXE"},
                            EnvironmentNames::caseBlind,
                            "C:\\FAKE.EXE"},
        HostEnvironmentCase{"FirstOfTwoSpellings",
                            {"COMSPEC=first", "ComSpec=second"},
                            EnvironmentNames::caseBlind,
                            "first"},
        HostEnvironmentCase{"LongerNameIsAnother",
                            {"ComSpecX=x", "COMSPE=y", "ComSpec"},
                            EnvironmentNames::caseBlind,
                            std::nullopt},
        HostEnvironmentCase{"ExactCaseIgnoresWindowsSpelling",
                            {"ComSpec=/bin/sh"},
                            EnvironmentNames::exactCase,
                            std::nullopt},
        HostEnvironmentCase{"ExactCaseTakesCapitals",
                            {"ComSpec=/bin/no", "COMSPEC= /bin/sh"},
                            EnvironmentNames::exactCase,
                            "/bin/sh"},
        HostEnvironmentCase{"EmptyEnvironment", {}, EnvironmentNames::caseBlind, std::nullopt}),
    case_names::nameOf<HostEnvironmentCase>);

}  // namespace
}  // namespace cdmark
