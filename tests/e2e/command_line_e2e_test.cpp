// The command line stage of the real program, run in a pseudo-terminal: what a rejected tail
// leaves on the screen, the bells, the exit status, and that the terminal is given back as it
// was; and that the tails that pass get beyond this stage.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "e2e/cdmark_run.h"
#include "support/scoped_temp_dir.h"
#include "e2e/suite_runs.h"

namespace cdmark::e2e {
namespace {

// The exit status shared by both kinds of rejection.
constexpr int kRejectedCommandLine = 2;
constexpr char kInvalidParameter[] = "Invalid command line parameter!";
constexpr char kInvalidNumber[] = "Invalid Offline CD Number!";

// `name` is also the key by which the suite's set-up finds the case again, so it must be unique in
// the table.
struct RejectedTail {
  const char* name;
  std::vector<std::string> arguments;
  const char* message;
  // How often the bell must ring: in the table, 0 for a tail with nothing in it and 3 for a bad
  // number.
  int bells;
};

// GoogleTest finds this by argument-dependent lookup and prints the case by name instead of as raw
// bytes.
void PrintTo(const RejectedTail& tail, std::ostream* out) { *out << tail.name; }

// Built on first use, so the table is ready whenever test registration asks for it. The halves pin
// the rounding: 0.5 must count as 0 and 9999.5 as 10000, as rounding half to even gives; rounding
// half up would turn 0.5 into a valid 1.
const std::vector<RejectedTail>& rejectedTails() {
  static const std::vector<RejectedTail> tails = {
      {"EmptyTail", {}, kInvalidParameter, 0},
      {"OnlyBlanks", {"    "}, kInvalidParameter, 0},
      {"BlankArguments", {" ", ""}, kInvalidParameter, 0},
      {"BasePathAlone", {"D:\\BOARD"}, kInvalidNumber, 3},
      {"BlankAfterBasePath", {"D:\\BOARD "}, kInvalidNumber, 3},
      {"Zero", {"D:\\BOARD 0"}, kInvalidNumber, 3},
      {"AboveTheHighest", {"D:\\BOARD 10000"}, kInvalidNumber, 3},
      {"Negative", {"D:\\BOARD -5"}, kInvalidNumber, 3},
      {"Letters", {"D:\\BOARD abc"}, kInvalidNumber, 3},
      {"HalfRoundsToZero", {"D:\\BOARD 0.5"}, kInvalidNumber, 3},
      {"HalfRoundsAboveTheHighest", {"D:\\BOARD 9999.5"}, kInvalidNumber, 3},
      {"BeyondSixteenBits", {"D:\\BOARD 70000"}, kInvalidNumber, 3},
      {"TabInsteadOfBlank", {"D:\\BOARD\t7"}, kInvalidNumber, 3},
      // Unquoted on a shell's command line: the shell splits the words, the program joins them.
      {"WordsSplitByTheShell", {"D:\\BOARD", "10000"}, kInvalidNumber, 3},
  };
  return tails;
}

class RejectedTailE2eTest
    : public CasesRunTogether<RejectedTailE2eTest, RejectedTail, FinishedRun> {
 protected:
  // Works from case names because GetParam() has no value yet while a suite is being set up. The
  // run made here for a case is the one its tests read through run().
  static void SetUpTestSuite() {
    runs().startSelected([](const std::string& name) {
      RunSetup setup;
      setup.arguments = caseNamed(rejectedTails(), name).arguments;
      setup.screenBefore = staleScreen();
      return runToEnd(setup);
    });
  }

  const FinishedRun& run() { return outcomeOfThisCase(); }
};

TEST_P(RejectedTailE2eTest, ShowsOnlyItsMessageAtTheTopOfAClearedScreen) {
  const FinishedRun& result = run();

  EXPECT_EQ(result.row(1), GetParam().message) << result;
  // row(1) above throws on an empty screen, so begin() + 1 is valid here.
  const std::vector<std::string> rowsBelow(result.rows.begin() + 1, result.rows.end());
  // Rows come with trailing blanks trimmed, so a cleared row equals the empty text. Comparing
  // whole vectors makes a failure show every stale row at once.
  EXPECT_EQ(rowsBelow, std::vector<std::string>(rowsBelow.size(), "")) << result;
  // The line was ended, and the end of the run shows the cursor again.
  EXPECT_EQ(result.cursor, (CursorPosition{2, 1})) << result;
  EXPECT_TRUE(result.cursorVisible) << result;
}

TEST_P(RejectedTailE2eTest, EndsWithTheRejectionStatusAndTheTerminalAsItWas) {
  const FinishedRun& result = run();

  EXPECT_EQ(result.bells, GetParam().bells) << result;
  EXPECT_EQ(result.end, ProcessEnd::exitedWith(kRejectedCommandLine)) << result;
  EXPECT_EQ(result.standardOutput, "") << "standard output must capture none of the messages";
  EXPECT_EQ(result.modeAtEnd, result.modeAtStart) << result;
}

INSTANTIATE_TEST_SUITE_P(Tails, RejectedTailE2eTest, testing::ValuesIn(rejectedTails()),
                         nameOf<RejectedTail>);

// A tail that passes, written with {base} where the board's base path goes.
struct PassingTail {
  const char* name;
  std::vector<std::string> arguments;
};

void PrintTo(const PassingTail& tail, std::ostream* out) { *out << tail.name; }

// These sit just inside the limits that the rejected tails cross: 0.6 rounds to 1 and 9999.4 to
// 9999, while 1e3 is 1000. Only passing is tested, not which number the program took from a tail
// such as "4 2".
const std::vector<PassingTail>& passingTails() {
  static const std::vector<PassingTail> tails = {
      {"Lowest", {"{base} 1"}},
      {"Highest", {"{base} 9999"}},
      {"FurtherBlanksBeforeTheNumber", {"{base}    42"}},
      {"ExtraWordAfterTheNumber", {"{base} 42 extra"}},
      {"BlankInsideTheNumber", {"{base} 4 2"}},
      {"FractionRoundsUpToOne", {"{base} 0.6"}},
      {"FractionRoundsDownToTheHighest", {"{base} 9999.4"}},
      {"Exponent", {"{base} 1e3"}},
      {"LeadingBlanks", {"   {base} 7"}},
      {"WordsSplitByTheShell", {"{base}", "7"}},
  };
  return tails;
}

// Changes its own copy, so the shared table keeps its placeholders.
std::vector<std::string> withBasePath(std::vector<std::string> arguments,
                                      const std::string& basePath) {
  for (auto& argument : arguments) {
    const auto at = argument.find("{base}");
    // 6 is the length of "{base}". Only the first placeholder in each argument is replaced:
    // "{base} 7" with /tmp/BOARD becomes "/tmp/BOARD 7".
    if (at != std::string::npos) argument.replace(at, 6, basePath);
  }
  return arguments;
}

class PassingTailE2eTest : public CasesRunTogether<PassingTailE2eTest, PassingTail, FinishedRun> {
 protected:
  static void SetUpTestSuite() {
    runs().startSelected([](const std::string& name) {
      // Each case has a directory of its own, so runs cannot meet on one board. It lives until the
      // lambda returns, which is after the program has ended.
      ScopedTempDir board;
      // MWORK stays empty: no database is laid, and the test below accepts any exit status except
      // the rejection's.
      std::filesystem::create_directories(board.path() / "BOARD" / "MWORK");
      RunSetup setup;
      setup.arguments = withBasePath(caseNamed(passingTails(), name).arguments,
                                     (board.path() / "BOARD").string());
      setup.workingDirectory = board.path();
      setup.screenBefore = staleScreen();
      return runToEnd(setup);
    });
  }

  const FinishedRun& run() { return outcomeOfThisCase(); }
};

TEST_P(PassingTailE2eTest, GoesOnToTheDatabase) {
  const FinishedRun& result = run();
  // Kept in the test report, since the exact status is not pinned down here.
  RecordProperty("exitStatus", result.end.value);

  // Asserted first, because the value is an exit status only if the program exited.
  ASSERT_EQ(result.end.kind, ProcessEnd::Kind::exited) << result;
  EXPECT_NE(result.end.value, kRejectedCommandLine) << result;
  // Searches every row at any position, so a rejection message counts wherever it was printed.
  for (const auto& row : result.rows) {
    EXPECT_EQ(row.find(kInvalidParameter), std::string::npos) << result;
    EXPECT_EQ(row.find(kInvalidNumber), std::string::npos) << result;
  }
}

INSTANTIATE_TEST_SUITE_P(Tails, PassingTailE2eTest, testing::ValuesIn(passingTails()),
                         nameOf<PassingTail>);

}  // namespace
}  // namespace cdmark::e2e
