// The real cdmark on terminals other than the one the tests usually give it: a type terminfo
// does not know, a dumb one, none named; a window resized at the question and during the pass;
// a stop and a continue at the question; and what the shell finds when the run hands the
// terminal back.

#include <gtest/gtest.h>
#include <termios.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/board_files.h"
#include "e2e/board_runs.h"
#include "e2e/cdmark_run.h"
#include "e2e/pty_session.h"
#include "e2e/suite_runs.h"
#include "support/scoped_temp_dir.h"

namespace cdmark::e2e {
namespace {

constexpr std::int16_t kCd = 77;
constexpr char kCdText[] = "77";
constexpr char kCtrlBreak[] = "\x1c";

// Area 1 already on the CD, so the run asks; areas 1 and 2 are eligible.
std::vector<AreaBytes> boardThatAsks() {
  return {areaBytes(1, kFlagBit1, kCd), areaBytes(2, kFlagBit1, 0), areaBytes(3, 0, 0)};
}

RunSetup setupIn(const ScopedTempDir& dir, std::optional<std::string> term = "xterm-256color") {
  RunSetup setup;
  setup.arguments = {"BOARD", kCdText};
  setup.workingDirectory = dir.path();
  if (term) {
    setup.setEnvironment["TERM"] = *term;
  } else {
    setup.removeFromEnvironment.push_back("TERM");
  }
  return setup;
}

bool isRaw(const TerminalMode& mode) { return (mode.localFlags & (ICANON | ECHO)) == 0; }

// ---------------------------------------------------------------------------------------------
// Whatever TERM says, the terminal is the terminal: the question is shown on it and answered
// from it, and the rows it shows are the ones a terminal terminfo knows shows.

struct TermCase {
  const char* name;
  std::optional<std::string> term;
};

std::vector<TermCase> termCases() {
  return {
      {"UnknownToTerminfo", "xterm-kitty"},
      {"Dumb", "dumb"},
      {"Unset", std::nullopt},
  };
}

struct TermOutcome {
  FinishedRun run;
  FinishedRun reference;  // the same board on a terminal terminfo knows
  std::vector<AreaBytes> original;
  std::vector<AreaBytes> areas;
};

TermOutcome answerYesOn(const TermCase& c) {
  TermOutcome outcome;
  outcome.original = boardThatAsks();
  {
    const ScopedTempDir dir;
    Board(dir.path() / "BOARD").lay(outcome.original);
    outcome.reference = runAnswering(setupIn(dir), "y");
  }
  const ScopedTempDir dir;
  const Board board(dir.path() / "BOARD");
  board.lay(outcome.original);
  outcome.run = runAnswering(setupIn(dir, c.term), "y");
  outcome.areas = board.areas();
  return outcome;
}

class TerminalTypeE2eTest : public CasesRunTogether<TerminalTypeE2eTest, TermCase, TermOutcome> {
 public:
  static void SetUpTestSuite() {
    runs().startSelected(
        [](const std::string& name) { return answerYesOn(caseNamed(termCases(), name)); });
  }
};

TEST_P(TerminalTypeE2eTest, QuestionIsAnsweredFromTheTerminalAndTheRowsAreTheSame) {
  const TermOutcome& outcome = outcomeOfThisCase();
  const FinishedRun& run = outcome.run;
  EXPECT_EQ(run.end, ProcessEnd::exitedWith(0)) << run;
  EXPECT_EQ(run.modeAtEnd, run.modeAtStart) << run;
  EXPECT_EQ(run.row(4), "Continue [Y/N]? y") << run;
  EXPECT_EQ(run.rows, outcome.reference.rows) << run << "\nreference:\n" << outcome.reference;
  EXPECT_EQ(run.cursor, outcome.reference.cursor) << run;
  EXPECT_EQ(run.bells, 2) << run;
  EXPECT_EQ(differencesBetween(outcome.areas, afterMarking(outcome.original, kCd)),
            std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Terms, TerminalTypeE2eTest, testing::ValuesIn(termCases()),
                         nameOf<TermCase>);

// A dumb terminal cannot place its cursor: nothing of the screen's controls reaches it.
TEST(DumbTerminalE2eTest, GetsNoCursorControls) {
  const ScopedTempDir dir;
  Board(dir.path() / "BOARD").lay(boardThatAsks());
  const FinishedRun run = runAnswering(setupIn(dir, "dumb"), "y");
  EXPECT_EQ(run.transcript.find('\x1b'), std::string::npos) << run;
}

// ---------------------------------------------------------------------------------------------
// A terminal that reads slower than the run writes (a slow line): it is not sent every line, and
// ends showing what a terminal that reads as fast as it comes shows, question and answer
// included.

struct SlowLineCase {
  const char* name;
  const char* term;
};

class SlowTerminalE2eTest : public testing::TestWithParam<SlowLineCase> {};

// How many area lines went to the terminal, whole or as a frame's row.
int areaLinesSent(const FinishedRun& run) {
  int lines = 0;
  for (std::size_t at = run.transcript.find("Processing File Area #"); at != std::string::npos;
       at = run.transcript.find("Processing File Area #", at + 1)) {
    ++lines;
  }
  return lines;
}

TEST_P(SlowTerminalE2eTest, EndsShowingWhatAFastOneShowsWithoutEveryLine) {
  constexpr int kAreas = 3000;
  std::vector<AreaBytes> original = {areaBytes(1, kFlagBit1, kCd)};
  for (int i = 2; i <= kAreas; ++i) original.push_back(areaBytes(i, i % 2 == 0 ? kFlagBit1 : 0, 0));
  const auto runAt = [&](std::optional<double> pace) {
    const ScopedTempDir dir;
    const Board board(dir.path() / "BOARD");
    board.lay(original);
    RunSetup setup = setupIn(dir, GetParam().term);
    setup.readBytesPerSecond = pace;
    FinishedRun run = runAnswering(setup, "y");
    EXPECT_EQ(differencesBetween(board.areas(), afterMarking(original, kCd)),
              std::vector<std::string>{});
    return run;
  };
  const FinishedRun fast = runAt(std::nullopt);
  const FinishedRun slow = runAt(8'000);

  EXPECT_EQ(slow.end, ProcessEnd::exitedWith(0)) << slow;
  EXPECT_EQ(slow.rows, fast.rows) << slow << "\nread as fast as it comes:\n" << fast;
  EXPECT_EQ(slow.cursor, fast.cursor) << slow;
  EXPECT_EQ(slow.modeAtEnd, slow.modeAtStart) << slow;
  EXPECT_LT(areaLinesSent(slow), kAreas) << "every line went to the slow terminal";
}

INSTANTIATE_TEST_SUITE_P(Terms, SlowTerminalE2eTest,
                         testing::Values(SlowLineCase{"Addressable", "xterm-256color"},
                                         SlowLineCase{"Dumb", "dumb"}),
                         [](const testing::TestParamInfo<SlowLineCase>& info) {
                           return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------------------------
// A resized window: the screen is painted again on the new size, cut where it does not fit.

TEST(ResizeE2eTest, AtTheQuestionTheScreenIsCutThenWholeAgain) {
  const ScopedTempDir dir;
  const Board board(dir.path() / "BOARD");
  board.lay(boardThatAsks());
  CdmarkRun run(setupIn(dir));
  PtySession& session = run.session();
  ASSERT_TRUE(session.waitForText(kQuestion)) << run.finish();

  session.resize(20, 10);
  ASSERT_TRUE(session.waitUntil([&] {
    return session.row(1) == "Checking For Existin" && session.row(3) == "Offline CD # 77 Alre" &&
           session.row(4) == "Continue [Y/N]?";
  })) << run.finish();
  EXPECT_EQ(session.row(2), "");
  for (int row = 5; row <= 10; ++row) EXPECT_EQ(session.row(row), "") << run.finish();
  EXPECT_EQ(session.cursor(), (CursorPosition{4, 17}));

  session.resize(100, 30);
  ASSERT_TRUE(session.waitUntil([&] {
    return session.row(1) == "Checking For Existing Offline CD # 77" &&
           session.row(3) == "Offline CD # 77 Already Exists!";
  })) << run.finish();
  EXPECT_EQ(session.cursor(), (CursorPosition{4, 17}));
  session.send("y\r");
  const FinishedRun finished = run.finish();
  EXPECT_EQ(finished.end, ProcessEnd::exitedWith(0)) << finished;
  EXPECT_EQ(finished.row(4), "Continue [Y/N]? y") << finished;
  EXPECT_EQ(lastAreaShown(finished), 3) << finished;
  EXPECT_EQ(differencesBetween(board.areas(), afterMarking(boardThatAsks(), kCd)),
            std::vector<std::string>{});
}

// The numbers of the area lines from `first` to `last` rows, or nothing when a row among them
// is not an area line or the numbers do not follow one another.
std::optional<std::vector<int>> consecutiveAreas(const FinishedRun& run, int first, int last) {
  const std::string prefix = "Processing File Area # ";
  std::vector<int> numbers;
  for (int row = first; row <= last; ++row) {
    const std::string& text = run.row(row);
    if (text.rfind(prefix, 0) != 0) return std::nullopt;
    numbers.push_back(std::stoi(text.substr(prefix.size())));
    if (numbers.size() > 1 && numbers.back() != numbers[numbers.size() - 2] + 1) {
      return std::nullopt;
    }
  }
  return numbers;
}

struct PassResizeCase {
  const char* name;
  int columns;
  int rows;
};

class ResizeDuringPassE2eTest : public testing::TestWithParam<PassResizeCase> {};

// Growing the window leaves the rows below the screen alone; shrinking it shows the rows around
// the cursor. Either way every area line shows whole, one below the other, up to the last area.
TEST_P(ResizeDuringPassE2eTest, AreaLinesGoOnInOrderOnTheNewSize) {
  constexpr int kAreas = 6000;
  const ScopedTempDir dir;
  const Board board(dir.path() / "BOARD");
  std::vector<AreaBytes> original;
  for (int i = 1; i <= kAreas; ++i) original.push_back(areaBytes(i, kFlagBit1, 0));
  board.lay(original);

  CdmarkRun run(setupIn(dir));
  PtySession& session = run.session();
  ASSERT_TRUE(session.waitUntil([&] { return lastAreaShown(session) >= 10; })) << run.finish();
  session.resize(GetParam().columns, GetParam().rows);
  const int shownAtResize = lastAreaShown(session);
  const FinishedRun finished = run.finish();

  ASSERT_LT(shownAtResize, kAreas) << "the pass ended before the resize";
  EXPECT_EQ(finished.end, ProcessEnd::exitedWith(0)) << finished;
  const int screenRows = std::min(25, GetParam().rows);
  // The pass ends with a line end: the cursor in column 1 of the last row the screen shows.
  EXPECT_EQ(finished.cursor, (CursorPosition{screenRows, 1})) << finished;
  const std::optional<std::vector<int>> areas = consecutiveAreas(finished, 1, screenRows - 1);
  ASSERT_TRUE(areas) << finished;
  EXPECT_EQ(areas->back(), kAreas) << finished;
  for (int row = screenRows; row <= GetParam().rows; ++row) {
    EXPECT_EQ(finished.row(row), "") << finished;
  }
  EXPECT_EQ(differencesBetween(board.areas(), afterMarking(original, kCd)),
            std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Sizes, ResizeDuringPassE2eTest,
                         testing::Values(PassResizeCase{"Taller", 60, 40},
                                         PassResizeCase{"Shorter", 40, 12},
                                         PassResizeCase{"Narrower", 30, 25}),
                         [](const testing::TestParamInfo<PassResizeCase>& info) {
                           return std::string(info.param.name);
                         });

// The window resized while an outside interpreter has the terminal: what the interpreter wrote
// stays when the screen is painted again, until the area lines go over it, as without a resize.
TEST(ResizeE2eTest, WhileTheInterpreterRunsItsOutputStaysUntilWrittenOver) {
  const std::string second = "second line of the report of the interpreter, longer than any";
  const ScopedTempDir dir;
  const Board board(dir.path() / "BOARD");
  const std::vector<AreaBytes> areas = {areaBytes(1, kFlagBit1, 0)};
  board.lay(areas);
  const std::filesystem::path interpreter = dir.path() / "interpreter.sh";
  writeShellScript(interpreter,
                   "cp BOARD/MWORK/FAREA.DAT BOARD/MWORK/FAREA.002\n"
                   "exec > /dev/tty\necho first line\necho '" +
                       second + "'\nsleep 1\n");
  RunSetup setup = setupIn(dir);
  setup.setEnvironment["COMSPEC"] = interpreter.string();
  CdmarkRun run(setup);
  PtySession& session = run.session();
  ASSERT_TRUE(session.waitForText("second line")) << run.finish();
  session.resize(100, 30);
  const FinishedRun finished = run.finish();

  EXPECT_EQ(finished.end, ProcessEnd::exitedWith(0)) << finished;
  EXPECT_EQ(finished.row(4), "Backing up FAREA.DAT to FAREA.002...please wait...") << finished;
  EXPECT_EQ(finished.row(5), "first line") << finished;
  const std::string areaLine = "Processing File Area # 1 ";
  EXPECT_EQ(finished.row(6), areaLine + second.substr(areaLine.size())) << finished;
  EXPECT_EQ(differencesBetween(board.areas(), afterMarking(areas, kCd)),
            std::vector<std::string>{});
}

// ---------------------------------------------------------------------------------------------
// Stopped at the question and continued: the shell had its own mode on the terminal meanwhile.

TEST(StopAtQuestionE2eTest, ContinuedTheTerminalIsRawAgainAndTheScreenRedrawn) {
  const ScopedTempDir dir;
  const Board board(dir.path() / "BOARD");
  board.lay(boardThatAsks());
  CdmarkRun run(setupIn(dir));
  PtySession& session = run.session();
  ASSERT_TRUE(session.waitForText(kQuestion)) << run.finish();

  session.signal(SIGTSTP);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  session.putBackModeAtStart();
  ASSERT_FALSE(isRaw(session.termiosOfTerminal()));
  const std::size_t sentBeforeContinue = session.transcript().size();
  session.signal(SIGCONT);
  ASSERT_TRUE(session.waitUntil([&] {
    return isRaw(session.termiosOfTerminal()) &&
           session.transcript().find("\x1b[H\x1b[2J", sentBeforeContinue) != std::string::npos;
  })) << run.finish();
  EXPECT_EQ(session.row(4), "Continue [Y/N]?");

  session.send("y\r");
  const FinishedRun finished = run.finish();
  EXPECT_EQ(finished.end, ProcessEnd::exitedWith(0)) << finished;
  EXPECT_EQ(finished.row(4), "Continue [Y/N]? y") << finished;
  EXPECT_EQ(finished.modeAtEnd, finished.modeAtStart) << finished;
  EXPECT_EQ(differencesBetween(board.areas(), afterMarking(boardThatAsks(), kCd)),
            std::vector<std::string>{});
}

// ---------------------------------------------------------------------------------------------
// The shell's prompt after the run starts on a line of its own.

struct PromptCase {
  const char* name;
  std::optional<std::string> term;
  bool breakAtTheQuestion;  // otherwise the run fails: the board has no MWORK
  const char* lastLine;     // the run's last line, just above the prompt
};

std::vector<PromptCase> promptCases() {
  return {
      {"AfterTheFailureReport", "xterm-256color", false, "Error 76 at pgm-ctr: 203"},
      {"AfterABreakAtTheQuestion", "xterm-256color", true, "Continue [Y/N]?"},
      {"AfterTheFailureReportOnADumbTerminal", "dumb", false, "Error 76 at pgm-ctr: 203"},
      {"AfterABreakOnADumbTerminal", "dumb", true, "Continue [Y/N]?"},
  };
}

class PromptLineE2eTest : public testing::TestWithParam<PromptCase> {};

TEST_P(PromptLineE2eTest, StartsInTheFirstColumnBelowTheLastLine) {
  const PromptCase& c = GetParam();
  const ScopedTempDir dir;
  if (c.breakAtTheQuestion) {
    Board(dir.path() / "BOARD").lay(boardThatAsks());
  } else {
    std::filesystem::create_directories(dir.path() / "BOARD");
  }
  SessionOptions options;
  // The prompt as a shell prints it: at whatever column the terminal's cursor stands. Like an
  // interactive shell, this one is not ended by the quit key.
  options.argv = {"/bin/sh", "-c", "trap '' QUIT; \"$0\" BOARD 77; printf 'PROMPT$ '",
                  CDMARK_BINARY};
  options.workingDirectory = dir.path();
  options.removeFromEnvironment = {"COMSPEC"};
  if (c.term) {
    options.setEnvironment["TERM"] = *c.term;
  } else {
    options.removeFromEnvironment.push_back("TERM");
  }
  // No sound device, and standard error kept off the terminal: only the screen is judged.
  const ScopedTempDir scratch;
  std::ofstream(scratch.path() / "alsa.conf").flush();
  options.setEnvironment["ALSA_CONFIG_PATH"] = (scratch.path() / "alsa.conf").string();
  options.standardErrorFile = scratch.path() / "stderr";
  PtySession session(options);
  if (c.breakAtTheQuestion) {
    ASSERT_TRUE(session.waitForText(kQuestion)) << session.transcript();
    session.send(kCtrlBreak);
  }
  ASSERT_TRUE(session.waitForText("PROMPT$")) << session.transcript();
  session.waitForExit();

  const CursorPosition cursor = session.cursor();
  ASSERT_GE(cursor.row, 2) << session.screenText();
  EXPECT_EQ(session.row(cursor.row), "PROMPT$") << session.screenText();
  EXPECT_EQ(session.row(cursor.row - 1), c.lastLine) << session.screenText();
}

INSTANTIATE_TEST_SUITE_P(Ends, PromptLineE2eTest, testing::ValuesIn(promptCases()),
                         nameOf<PromptCase>);

// ---------------------------------------------------------------------------------------------
// With no terminal at all (a new session, as under cron) each row of the screen is logged once,
// in order, on standard error: the lines a terminal would show, no more.

struct LogCase {
  const char* name;
  bool backupIsADirectory;  // the built-in COPY then fails, with two lines of its own
};

class NoTerminalLogE2eTest : public testing::TestWithParam<LogCase> {};

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

TEST_P(NoTerminalLogE2eTest, LogsEveryRowOnceAndInOrder) {
  const std::vector<AreaBytes> original = {areaBytes(1, kFlagBit1, 0), areaBytes(2, 0, 0),
                                           areaBytes(3, kFlagBit1, 0)};
  const auto layBoard = [&](const ScopedTempDir& dir) {
    const Board board(dir.path() / "BOARD");
    board.lay(original);
    if (GetParam().backupIsADirectory) std::filesystem::create_directory(board.backup());
  };
  const ScopedTempDir referenceDir;
  layBoard(referenceDir);
  const FinishedRun reference = runToEnd(setupIn(referenceDir));
  // The rows the terminal showed, down to the last that holds something.
  std::vector<std::string> shown = reference.rows;
  while (!shown.empty() && shown.back().empty()) shown.pop_back();

  const ScopedTempDir dir;
  layBoard(dir);
  const ScopedTempDir scratch;
  std::ofstream(scratch.path() / "alsa.conf").flush();
  SessionOptions options;
  options.argv = {"/usr/bin/setsid", "-w", CDMARK_BINARY, "BOARD", kCdText};
  options.workingDirectory = dir.path();
  options.removeFromEnvironment = {"COMSPEC"};
  options.setEnvironment["ALSA_CONFIG_PATH"] = (scratch.path() / "alsa.conf").string();
  options.standardErrorFile = scratch.path() / "stderr";
  PtySession session(options);
  EXPECT_EQ(session.waitForExit(), reference.end);

  EXPECT_EQ(session.screenText(), "") << "nothing is shown without a terminal";
  // After a failure report the run's words for it follow, once the screen is done.
  std::vector<std::string> logged = linesOf(contentsOf(scratch.path() / "stderr"));
  if (logged.size() == shown.size() + 1 && logged.back().rfind("cdmark: ", 0) == 0) {
    logged.pop_back();
  }
  EXPECT_EQ(logged, shown) << reference;
}

INSTANTIATE_TEST_SUITE_P(Runs, NoTerminalLogE2eTest,
                         testing::Values(LogCase{"WholePass", false}, LogCase{"FailedCopy", true}),
                         [](const testing::TestParamInfo<LogCase>& info) {
                           return std::string(info.param.name);
                         });

// A declined run under cron: the log ends with the question and its empty answer, and one line
// after it says what that end means. On a terminal the screen has said it, and standard error
// stays empty.
constexpr char kDeclinedNote[] =
    "cdmark: the answer was not yes: the run was declined, nothing was copied or changed";

TEST(DeclinedRunE2eTest, WithoutATerminalALineSaysNothingChanged) {
  const ScopedTempDir dir;
  const Board board(dir.path() / "BOARD");
  board.lay(boardThatAsks());
  const std::string before = contentsOf(board.database());
  const ScopedTempDir scratch;
  std::ofstream(scratch.path() / "alsa.conf").flush();
  SessionOptions options;
  options.argv = {"/usr/bin/setsid", "-w", CDMARK_BINARY, "BOARD", kCdText};
  options.workingDirectory = dir.path();
  options.removeFromEnvironment = {"COMSPEC"};
  options.setEnvironment["ALSA_CONFIG_PATH"] = (scratch.path() / "alsa.conf").string();
  options.standardInputFile = "/dev/null";
  options.standardErrorFile = scratch.path() / "stderr";
  PtySession session(options);

  EXPECT_EQ(session.waitForExit(), ProcessEnd::exitedWith(1));
  const std::vector<std::string> logged = linesOf(contentsOf(scratch.path() / "stderr"));
  ASSERT_GE(logged.size(), 2u);
  EXPECT_EQ(logged[logged.size() - 2], "Continue [Y/N]?");
  EXPECT_EQ(logged.back(), kDeclinedNote);
  EXPECT_EQ(contentsOf(board.database()), before);
  EXPECT_FALSE(std::filesystem::exists(board.backup()));
}

TEST(DeclinedRunE2eTest, OnATerminalTheScreenSaysItAlone) {
  const ScopedTempDir dir;
  Board(dir.path() / "BOARD").lay(boardThatAsks());
  const FinishedRun run = runAnswering(setupIn(dir), "n");
  EXPECT_EQ(run.end, ProcessEnd::exitedWith(1)) << run;
  EXPECT_EQ(run.standardError, "");
}

}  // namespace
}  // namespace cdmark::e2e
