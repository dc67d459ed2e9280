/*
 * Checks which argument lists are answered with a text instead of starting a run, and how the
 * usage text is laid out. Each table row pairs the arguments with the exact text expected, or with
 * nullopt when they must be left to the run. The layout test walks the same text that the help
 * rows expect back.
 */
#include "process/usage.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace cdmark {
namespace {

struct AskCase {
  std::string name;
  std::vector<std::string> arguments;
  // Holds nullopt when the arguments ask for nothing, which is a different result from an empty
  // text.
  std::optional<std::string> told;
};

std::vector<AskCase> askCases() {
  return {
      {"Help", {"--help"}, usageText()},
      {"Version", {"--version"}, std::string("cdmark ") + CDMARK_VERSION + "\n"},
      {"ShortHelp", {"-h"}, usageText()},
      {"ShortVersion", {"-V"}, std::string("cdmark ") + CDMARK_VERSION + "\n"},
      {"NoArguments", {}, std::nullopt},
      {"HelpBesideAnotherWord", {"--help", "7"}, std::nullopt},
      {"HelpAfterABasePath", {"BOARD", "--help"}, std::nullopt},
      {"ShortHelpBesideABasePath", {"-h", "7"}, std::nullopt},
      {"OtherCase", {"--HELP"}, std::nullopt},
      {"ShortVersionInOtherCase", {"-v"}, std::nullopt},
      {"ShortHelpInOtherCase", {"-H"}, std::nullopt},
      {"ABoardNamedLikeAnOption", {"--helpful"}, std::nullopt},
  };
}

class InformationAskedForTest : public testing::TestWithParam<AskCase> {};

// Only the exact word (or its one-letter form) as the only argument asks; anything else is a run's
// command line.
TEST_P(InformationAskedForTest, OnlyTheExactWordAloneAsks) {
  EXPECT_EQ(informationAskedFor(GetParam().arguments), GetParam().told);
}

INSTANTIATE_TEST_SUITE_P(Arguments, InformationAskedForTest, testing::ValuesIn(askCases()),
                         [](const testing::TestParamInfo<AskCase>& info) {
                           return info.param.name;
                         });

TEST(UsageTest, StartsWithTheUsageLineAndFitsAnEightyColumnTerminal) {
  const std::string text = usageText();
  // One character more than the usage line is taken, so the newline right after it is checked too.
  EXPECT_EQ(text.substr(0, usageLine().size() + 1), usageLine() + "\n");
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    // The newline at end is not counted: a line of 79 characters passes and one of 80 fails.
    EXPECT_LE(end - start, 79u) << text.substr(start, end - start);
  }
  // After the loop start is one past the last newline. A text such as "ab\ncd" would leave it at 3
  // with a size of 5, and so fail.
  EXPECT_EQ(start, text.size()) << "the last line is ended";
}

}  // namespace
}  // namespace cdmark
