// farea's own options: the usage and the version, each in its long and its one-letter spelling,
// asked for alone, go to standard output with status 0; beside anything else they are no
// command line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "farea/farea_board.h"
#include "support/case_names.h"

namespace cdmark::farea_test {
namespace {

struct OptionCase {
  const char* name;
  std::vector<std::string> words;
  std::string firstLine;  // of standard output
};

const std::string kUsageLine = "usage: farea list BASE [--json]\n";
const std::string kVersionLine = std::string("farea ") + CDMARK_VERSION + "\n";

class FareaOptionsTest : public testing::TestWithParam<OptionCase> {};

TEST_P(FareaOptionsTest, TellsOnStandardOutputAndEndsWithZero) {
  const FareaResult result = runFareaWords(GetParam().words);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out.substr(0, result.out.find('\n') + 1), GetParam().firstLine);
  EXPECT_EQ(result.err, "");
}

INSTANTIATE_TEST_SUITE_P(Options, FareaOptionsTest,
                         testing::Values(OptionCase{"Help", {"--help"}, kUsageLine},
                                         OptionCase{"ShortHelp", {"-h"}, kUsageLine},
                                         OptionCase{"HelpAsAWord", {"help"}, kUsageLine},
                                         OptionCase{"Version", {"--version"}, kVersionLine},
                                         OptionCase{"ShortVersion", {"-V"}, kVersionLine}),
                         case_names::nameOf<OptionCase>);

// The usage names every verb, restore among them, and says which verb writes.
TEST(FareaOptionsTest, TheUsageNamesRestoreAsTheOneVerbThatWrites) {
  const std::string usage = runFareaWords({"--help"}).out;
  EXPECT_NE(usage.find("farea restore BASE\n"), std::string::npos) << usage;
  EXPECT_NE(usage.find("Every verb but restore only reads"), std::string::npos) << usage;
  EXPECT_NE(usage.find("farea --help | -h | --version | -V"), std::string::npos) << usage;
  for (std::size_t start = 0, end; (end = usage.find('\n', start)) != std::string::npos;
       start = end + 1) {
    EXPECT_LE(end - start, 79u) << usage.substr(start, end - start);
  }
}

TEST(FareaOptionsTest, AnOptionBesideOtherWordsIsNoCommandLine) {
  const std::vector<std::vector<std::string>> bad = {
      {"--version", "B"},         {"-V", "-h"}, {"list", "B", "-V"},   {"-v"}, {"--VERSION"},
      {"restore", "B", "--json"}, {"restore"},  {"restore", "B", "C"},
  };
  for (const auto& words : bad) {
    const FareaResult result = runFareaWords(words);
    EXPECT_EQ(result.status, 2) << testing::PrintToString(words);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.rfind("usage: farea list BASE", 0), 0u) << result.err;
  }
}

}  // namespace
}  // namespace cdmark::farea_test
