// How a run of the real program starts and ends, as a script or a user at a shell sees it: the
// exit status of every end, the answer taken from standard input, the words on standard error
// after a failure, the refused command lines, --help and --version, and the host's limits
// (closed standard descriptors, a file-size limit) that must end through the failure report.

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "e2e/board_files.h"
#include "e2e/board_runs.h"
#include "e2e/cdmark_run.h"
#include "e2e/suite_runs.h"
#include "failure/exit_status.h"
#include "support/scoped_temp_dir.h"

namespace cdmark::e2e {
namespace {

// Drives the real program from tables of cases and compares what each run leaves behind: exit
// status, standard error, screen rows, terminal mode, area records and backup. A parameterized
// test turns a table row into a RunSetup and hands it to runToEnd, so a new case usually needs
// only a new row. The signal cases hold a CdmarkRun session themselves, because the signal must
// arrive while the program waits at its question. Tests that touch a board lay it in a temporary
// directory of their own, so they share no files. kCd must agree with the "7" in the command lines
// and in kChecking.
constexpr std::int16_t kCd = 7;

// Area 1 is eligible; area 2 is offline already, on CD 7 when the number is to be in use.
std::vector<AreaBytes> boardAreas(bool cdInUse) {
  // With cdInUse, area 2 already carries CD 7 and the program asks before going on; otherwise it
  // carries CD 3, which does not clash with the 7 on the command line, and no question comes.
  return {areaBytes(1, kFlagBit1, 0), areaBytes(2, kFlagBit1 | kOfflineFlag, cdInUse ? kCd : 3)};
}

enum class Input { terminal, piped, devNull };

// The table fills this struct by position, so the order of the fields matters: a new one belongs
// at the end, with a default, or the values of the existing rows shift.
struct RunEndCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  std::string name;
  std::vector<std::string> arguments;
  bool cdInUse = false;
  Input input = Input::terminal;
  // Used only with Input::piped; the other inputs ignore it.
  std::string piped;
  int status = exit_status::success;
  // Compared in every case, so an empty string demands a blank row 1, whereas an empty questionRow
  // skips its check.
  std::string firstRow;
  std::string questionRow;  // row 4 when the question is asked
  bool marked = false;      // every eligible area marked and backed up; else nothing changed
  // Compared as a whole, so an empty string demands that nothing was written there.
  std::string standardError;
  // When false, MWORK is removed before the run and the checks of records and backup are left out.
  bool layMwork = true;
  std::string comspec = "";  // empty: the built-in interpreter
};

const std::string kChecking = "Checking For Existing Offline CD # 7";
// The newline belongs to the text: it is compared with the whole of standard error and also with
// the first line of the help, which is cut just after its newline.
const std::string kUsage = "usage: cdmark BASEPATH CDNUMBER\n";

std::vector<RunEndCase> runEndCases() {
  // In the rows that fail in words, the exit status is the error number in the message, such as 76
  // beside "Error 76". "BOARD 7" as the only argument is taken as path and number and succeeds,
  // but followed by a second argument it is refused for the blank in the path.
  return {
      {"PassRunsToItsEnd",
       {"BOARD", "7"},
       false,
       Input::terminal,
       "",
       exit_status::success,
       kChecking,
       "",
       true,
       "",
       true},
      {"PipedYesGoesOn",
       {"BOARD", "7"},
       true,
       Input::piped,
       "y\n",
       exit_status::success,
       kChecking,
       "Continue [Y/N]? y",
       true,
       "",
       true},
      {"EveryLineOfYesKeepsOnlyTheFirst",
       {"BOARD", "7"},
       true,
       Input::piped,
       "y\ny\ny\ny\n",
       exit_status::success,
       kChecking,
       "Continue [Y/N]? y",
       true,
       "",
       true},
      {"PipedAnswerWithoutLineEndGoesOn",
       {"BOARD", "7"},
       true,
       Input::piped,
       "yes",
       exit_status::success,
       kChecking,
       "Continue [Y/N]? yes",
       true,
       "",
       true},
      {"PipedNoDeclines",
       {"BOARD", "7"},
       true,
       Input::piped,
       "n\ny\n",
       exit_status::declinedAnswer,
       kChecking,
       "Continue [Y/N]? n",
       false,
       "",
       true},
      {"DevNullDeclines",
       {"BOARD", "7"},
       true,
       Input::devNull,
       "",
       exit_status::declinedAnswer,
       kChecking,
       "Continue [Y/N]?",
       false,
       "",
       true},
      {"NumberRefused",
       {"BOARD", "0"},
       false,
       Input::terminal,
       "",
       exit_status::rejectedCommandLine,
       "Invalid Offline CD Number!",
       "",
       false,
       "",
       true},
      {"NoArguments",
       {},
       false,
       Input::terminal,
       "",
       exit_status::rejectedCommandLine,
       "Invalid command line parameter!",
       "",
       false,
       kUsage,
       true},
      {"BlankInsideTheFirstOfTwoArguments",
       {"BOARD 7", "9"},
       false,
       Input::terminal,
       "",
       exit_status::rejectedCommandLine,
       "Invalid command line parameter!",
       "",
       false,
       "cdmark: a base path cannot hold a blank\n" + kUsage,
       true},
      {"OneArgumentHoldingTheWholeTail",
       {"BOARD 7"},
       false,
       Input::terminal,
       "",
       exit_status::success,
       kChecking,
       "",
       true,
       "",
       true},
      {"MissingMworkIsAFailureInWords",
       {"BOARD", "7"},
       false,
       Input::terminal,
       "",
       76,
       "",
       "",
       false,
       "cdmark: path not found: BOARD/MWORK (Error 76 at pgm-ctr: 203)\n",
       false},
      {"InterpreterThatCannotStartIsAFailureInWords",
       {"BOARD", "7"},
       false,
       Input::terminal,
       "",
       53,
       kChecking,
       "",
       false,
       "cdmark: file not found: /no/such/shell (Error 53 at pgm-ctr: 302)\n",
       true,
       "/no/such/shell"},
  };
}

class RunEndE2eTest : public testing::TestWithParam<RunEndCase> {};

TEST_P(RunEndE2eTest, EndsWithItsStatusAndItsWords) {
  const RunEndCase& c = GetParam();
  const ScopedTempDir dir;
  const std::vector<AreaBytes> before = boardAreas(c.cdInUse);
  const Board board(dir.path() / "BOARD");
  board.lay(before);
  // Removed only after the board is laid, so that BOARD itself exists and MWORK alone is missing.
  if (!c.layMwork) std::filesystem::remove_all(board.base() / "MWORK");

  RunSetup setup;
  setup.arguments = c.arguments;
  setup.workingDirectory = dir.path();
  // Old text fills the screen first, so a row expected to be blank shows that the program cleared
  // it.
  setup.screenBefore = staleScreen();
  if (c.input == Input::piped) setup.standardInputPiped = c.piped;
  if (c.input == Input::devNull) setup.standardInputFile = "/dev/null";
  if (!c.comspec.empty()) setup.setEnvironment["COMSPEC"] = c.comspec;
  const FinishedRun run = runToEnd(setup);

  EXPECT_EQ(run.end, ProcessEnd::exitedWith(c.status)) << run;
  EXPECT_EQ(run.standardError, c.standardError) << run;
  // Even the usage text after a refused command line must go to standard error, leaving standard
  // output empty for a script.
  EXPECT_EQ(run.standardOutput, "") << run;
  EXPECT_EQ(run.modeAtEnd, run.modeAtStart) << run;
  EXPECT_EQ(run.row(1), c.firstRow) << run;
  if (!c.questionRow.empty()) {
    EXPECT_EQ(run.row(4), c.questionRow) << run;
  }
  // Without MWORK there are no records to compare.
  if (!c.layMwork) return;
  if (c.marked) {
    EXPECT_EQ(differencesBetween(board.areas(), afterMarking(before, kCd)),
              std::vector<std::string>{});
    EXPECT_TRUE(board.hasBackup());
  } else {
    EXPECT_EQ(differencesBetween(board.areas(), before), std::vector<std::string>{});
    // A refused, declined or failed run must stop before the copy, so even an interpreter that
    // cannot start leaves no backup.
    EXPECT_FALSE(board.hasBackup());
  }
}

// The tests get names such as Ends/RunEndE2eTest.EndsWithItsStatusAndItsWords/PipedNoDeclines.
INSTANTIATE_TEST_SUITE_P(Ends, RunEndE2eTest, testing::ValuesIn(runEndCases()), nameOf<RunEndCase>);

// Every signal that breaks the run off, at the question: 130, nothing written or copied.
struct BreakCase {
  std::string name;
  int signal;
};

class BrokenOffE2eTest : public testing::TestWithParam<BreakCase> {};

TEST_P(BrokenOffE2eTest, AtTheQuestionEndsWith130AndNothingChanged) {
  const ScopedTempDir dir;
  // The CD must be in use, or the question this test waits for would not be asked.
  const std::vector<AreaBytes> before = boardAreas(true);
  const Board board(dir.path() / "BOARD");
  board.lay(before);
  RunSetup setup;
  setup.arguments = {"BOARD", "7"};
  setup.workingDirectory = dir.path();
  CdmarkRun run(setup);
  // The signal may go out only once the question shows; sent earlier, it would test a break during
  // startup instead.
  ASSERT_TRUE(run.session().waitForText(kQuestion)) << run.session().transcript();
  run.session().signal(GetParam().signal);
  const FinishedRun finished = run.finish();

  // The program must exit by itself with the same status for each signal: SIGTERM also gives 130,
  // not the 143 a shell reports for a process killed by it.
  EXPECT_EQ(finished.end, ProcessEnd::exitedWith(exit_status::brokenOff)) << finished;
  EXPECT_EQ(finished.standardError, "") << finished;
  EXPECT_EQ(finished.modeAtEnd, finished.modeAtStart) << finished;
  EXPECT_EQ(differencesBetween(board.areas(), before), std::vector<std::string>{});
  EXPECT_FALSE(board.hasBackup());
}

INSTANTIATE_TEST_SUITE_P(Signals, BrokenOffE2eTest,
                         testing::Values(BreakCase{"Interrupt", SIGINT}, BreakCase{"Quit", SIGQUIT},
                                         BreakCase{"Terminate", SIGTERM},
                                         BreakCase{"HangUp", SIGHUP}),
                         nameOf<BreakCase>);

// Asked what it is, the program tells on standard output and leaves the screen as it was.
struct InformationCase {
  std::string name;
  std::string argument;
  std::string firstLine;
};

class InformationE2eTest : public testing::TestWithParam<InformationCase> {};

TEST_P(InformationE2eTest, GoesToStandardOutputWithTheScreenUntouched) {
  RunSetup setup;
  setup.arguments = {GetParam().argument};
  setup.screenBefore = staleScreen();
  const FinishedRun run = runToEnd(setup);

  EXPECT_EQ(run.end, ProcessEnd::exitedWith(exit_status::success)) << run;
  // Cuts the output just after its first newline: for the usage line that is at index 31, so 32
  // characters are kept. Output without a newline makes npos + 1 wrap to 0, and the empty result
  // fails the comparison.
  EXPECT_EQ(run.standardOutput.substr(0, run.standardOutput.find('\n') + 1), GetParam().firstLine);
  EXPECT_EQ(run.standardError, "");
  EXPECT_EQ(run.row(1), staleScreen().front()) << run;
  EXPECT_EQ(run.bells, 0) << run;
  EXPECT_EQ(run.modeAtEnd, run.modeAtStart) << run;
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, InformationE2eTest,
    testing::Values(
        InformationCase{"Help", "--help", kUsage}, InformationCase{"ShortHelp", "-h", kUsage},
        InformationCase{"Version", "--version", std::string("cdmark ") + CDMARK_VERSION + "\n"},
        InformationCase{"ShortVersion", "-V", std::string("cdmark ") + CDMARK_VERSION + "\n"}),
    nameOf<InformationCase>);

// A tail too long for a text fails on a screen already cleared, never over what was there.
TEST(LongTailE2eTest, FailsWith15OnAClearedScreen) {
  RunSetup setup;
  setup.arguments = {"BOARD", std::string(16400, '7')};
  setup.screenBefore = staleScreen();
  const FinishedRun run = runToEnd(setup);

  EXPECT_EQ(run.end, ProcessEnd::exitedWith(15)) << run;
  // All 25 rows are compared, so any old text left on the screen fails the test. The vector counts
  // from 0 while row() counts from 1, so index 1 is the second row of the screen.
  std::vector<std::string> expected(25);
  expected[1] = "Error 15 at pgm-ctr: 304";
  EXPECT_EQ(run.rows, expected) << run;
  EXPECT_EQ(run.standardError,
            "cdmark: text longer than allowed: the command line (Error 15 at pgm-ctr: 304)\n");
}

}  // namespace
}  // namespace cdmark::e2e
