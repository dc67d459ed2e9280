// Whole runs of the real cdmark on real boards from a real terminal: the screen line by line,
// the bells, the answers typed at the keyboard, the bytes of every area before and after, the
// backup, the command an outside interpreter receives, and the terminal given back as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "failure/exit_status.h"
#include "e2e/board_files.h"
#include "e2e/board_runs.h"
#include "e2e/cdmark_run.h"
#include "support/scoped_temp_dir.h"
#include "e2e/suite_runs.h"

namespace cdmark::e2e {
namespace {

constexpr char kBacking[] = "Backing up FAREA.DAT to FAREA.002...please wait...";

// What a board and a run left behind, taken before the board's directory goes.
struct BoardOutcome {
  FinishedRun run;
  std::vector<AreaBytes> before;
  std::vector<AreaBytes> after;
  bool hasBackup = false;
  std::vector<AreaBytes> backup;
  std::vector<std::string> filesInMwork;
};

// A board at BOARD in a fresh directory, the run started from that directory.
class BoardPlace {
 public:
  explicit BoardPlace(const std::vector<AreaBytes>& areas) : areas_(areas) { board_.lay(areas); }

  const Board& board() const { return board_; }
  const std::filesystem::path& directory() const { return dir_.path(); }

  RunSetup setupFor(const std::string& basePath, const std::string& cd) const {
    RunSetup setup;
    setup.arguments = {basePath, cd};
    setup.workingDirectory = dir_.path();
    setup.screenBefore = staleScreen();
    return setup;
  }
  RunSetup setupFor(const std::string& cd) const { return setupFor("BOARD", cd); }

  BoardOutcome outcomeOf(FinishedRun run) const { return outcomeOf(std::move(run), board_); }
  BoardOutcome outcomeOf(FinishedRun run, const Board& board) const {
    BoardOutcome outcome{std::move(run), areas_, {}, board.hasBackup(), {}, board.filesInMwork()};
    if (std::filesystem::exists(board.database())) outcome.after = board.areas();
    if (outcome.hasBackup) outcome.backup = board.backupAreas();
    return outcome;
  }

 private:
  ScopedTempDir dir_;
  Board board_{dir_.path() / "BOARD"};
  std::vector<AreaBytes> areas_;
};

std::vector<std::string> areaLines(int first, int last) {
  std::vector<std::string> lines;
  for (int n = first; n <= last; ++n)
    lines.push_back("Processing File Area # " + std::to_string(n));
  return lines;
}

// The rows a run must leave: `top` from row 1, and every row below it empty.
std::vector<std::string> screenOf(std::vector<std::string> top, int rows = 25) {
  top.resize(static_cast<std::size_t>(rows));
  return top;
}

std::vector<std::string> concatenated(std::vector<std::string> a,
                                      const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Every end of a run: the status, the terminal mode as it was, the cursor shown, and not one
// message on standard output.
void expectCleanEnd(const FinishedRun& run, int status) {
  EXPECT_EQ(run.end, ProcessEnd::exitedWith(status)) << run;
  EXPECT_EQ(run.modeAtEnd, run.modeAtStart) << run;
  EXPECT_TRUE(run.cursorVisible) << run;
  EXPECT_EQ(run.standardOutput, "");
}

// ---------------------------------------------------------------------------------------------
// The two transcripts of a whole run, with and without the warning, on a board that holds one
// area of every kind the pass tells apart.

struct TranscriptArea {
  std::uint8_t flags;
  std::int16_t offlineCd;
  bool marked;
  std::uint8_t flagsAfter;
};

const std::vector<TranscriptArea>& transcriptAreas() {
  static const std::vector<TranscriptArea> areas = {
      {0x02, 0, true, 0x0A},   // eligible
      {0x00, 0, false, 0x00},  // no flag bit 1
      {0x0A, 3, false, 0x0A},  // offline on CD 3 already: keeps its CD
      {0xF7, 77, true, 0xFF},  // every other bit set: all of them kept
      {0xFD, 0, false, 0xFD},  // offline without flag bit 1
      {0x02, 3, true, 0x0A},   // carries CD 3 but is not offline: marked like any other
      {0xE5, 0, false, 0xE5},  // bits 0, 2, 5-7 but not bit 1
  };
  return areas;
}

std::vector<AreaBytes> transcriptBoard() {
  std::vector<AreaBytes> areas;
  int n = 1;
  for (const auto& area : transcriptAreas())
    areas.push_back(areaBytes(n++, area.flags, area.offlineCd));
  return areas;
}

struct TranscriptCase {
  const char* name;
  std::int16_t cd;
  std::vector<std::string> rows;
  CursorPosition cursor;
  int bells;
};

void PrintTo(const TranscriptCase& c, std::ostream* out) { *out << c.name; }

const std::vector<TranscriptCase>& transcriptCases() {
  static const std::vector<TranscriptCase> cases = {
      {"WithoutWarning",
       12,
       screenOf(concatenated({"Checking For Existing Offline CD # 12", "", "", kBacking, kCopied},
                             areaLines(1, 7))),
       {13, 1},
       0},
      // Areas 3 and 6 carry CD 3: one warning, one pair of beeps.
      {"WithWarning",
       3,
       screenOf(concatenated(
           {"Checking For Existing Offline CD # 3", "", "Offline CD # 3 Already Exists!",
            "Continue [Y/N]? y", "", kBacking, kCopied},
           areaLines(1, 7))),
       {15, 1},
       2},
  };
  return cases;
}

class TranscriptE2eTest : public CasesRunTogether<TranscriptE2eTest, TranscriptCase, BoardOutcome> {
 protected:
  static void SetUpTestSuite() {
    runs().startSelected([](const std::string& name) {
      const BoardPlace place(transcriptBoard());
      const auto& c = caseNamed(transcriptCases(), name);
      return place.outcomeOf(runAnswering(place.setupFor(std::to_string(c.cd)), "y"));
    });
  }

  const BoardOutcome& outcome() { return outcomeOfThisCase(); }
};

TEST_P(TranscriptE2eTest, ShowsEveryLineOnAClearedScreenAndEndsCleanly) {
  const FinishedRun& run = outcome().run;
  EXPECT_EQ(run.rows, GetParam().rows) << run;
  EXPECT_EQ(run.cursor, GetParam().cursor) << run;
  EXPECT_EQ(run.bells, GetParam().bells) << run;
  expectCleanEnd(run, 0);
}

TEST_P(TranscriptE2eTest, MarksEligibleAreasInTheirTwoFieldsOnlyAndBacksUpTheBoardAsItWas) {
  const BoardOutcome& o = outcome();
  const std::int16_t cd = GetParam().cd;
  ASSERT_EQ(o.after.size(), transcriptAreas().size()) << o.run;
  for (std::size_t i = 0; i < o.after.size(); ++i) {
    const TranscriptArea& area = transcriptAreas()[i];
    SCOPED_TRACE("area " + std::to_string(i + 1));
    EXPECT_EQ(flagsOf(o.after[i]), area.flagsAfter);
    EXPECT_EQ(offlineCdOf(o.after[i]), area.marked ? cd : area.offlineCd);
    EXPECT_TRUE(o.after[i] == (area.marked ? markedOnCd(o.before[i], cd) : o.before[i]))
        << "a byte outside the flags and the offline CD changed";
  }
  EXPECT_TRUE(o.hasBackup);
  EXPECT_EQ(differencesBetween(o.backup, o.before), std::vector<std::string>{});
  EXPECT_EQ(o.filesInMwork, (std::vector<std::string>{"FAREA.002", "FAREA.DAT"}));
}

INSTANTIATE_TEST_SUITE_P(Runs, TranscriptE2eTest, testing::ValuesIn(transcriptCases()),
                         nameOf<TranscriptCase>);

// ---------------------------------------------------------------------------------------------
// The answers to the question, typed on the terminal's keyboard.

struct AnswerCase {
  const char* name;
  std::string typed;
  bool goesOn;
  std::string shown;  // what the answer line shows after the prompt
};

void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.name; }

const std::vector<AnswerCase>& answerCases() {
  static const std::vector<AnswerCase> cases = {
      {"LowerY", "y", true, "y"},
      {"UpperY", "Y", true, "Y"},
      {"Yes", "yes", true, "yes"},
      {"Yo", "Yo", true, "Yo"},
      {"BlanksThenY", "   y", true, "   y"},
      {"QuotedY", "\"y\"", true, "\"y\""},
      // A terminal's Backspace key sends DEL; it takes back the n.
      {"NTakenBackThenY", "n\x7Fy", true, "y"},
      {"LowerN", "n", false, "n"},
      {"UpperN", "N", false, "N"},
      {"No", "no", false, "no"},
      {"Empty", "", false, ""},
      {"CommaThenY", ",y", false, ",y"},
      // Ctrl+C is an ordinary key here: byte 3, shown as its glyph, and not a Y.
      {"CtrlCThenY", "\x03y", false, "\u2665y"},
  };
  return cases;
}

constexpr std::int16_t kAnsweredCd = 9;

std::vector<AreaBytes> answeredBoard() {
  return {areaBytes(1, kFlagBit1, kAnsweredCd), areaBytes(2, 0x00, 0)};
}

class AnswerE2eTest : public CasesRunTogether<AnswerE2eTest, AnswerCase, BoardOutcome> {
 protected:
  static void SetUpTestSuite() {
    runs().startSelected([](const std::string& name) {
      const BoardPlace place(answeredBoard());
      const auto& c = caseNamed(answerCases(), name);
      return place.outcomeOf(runAnswering(place.setupFor(std::to_string(kAnsweredCd)), c.typed));
    });
  }

  const BoardOutcome& outcome() { return outcomeOfThisCase(); }
};

TEST_P(AnswerE2eTest, OnlyAFirstFieldStartingWithYGoesOn) {
  const BoardOutcome& o = outcome();
  const FinishedRun& run = o.run;
  std::string answerLine = std::string(kQuestion) + " " + GetParam().shown;
  answerLine.erase(answerLine.find_last_not_of(' ') + 1);
  EXPECT_EQ(run.row(4), answerLine) << run;
  EXPECT_EQ(run.bells, 2) << run;
  expectCleanEnd(run, GetParam().goesOn ? exit_status::success : exit_status::declinedAnswer);

  if (GetParam().goesOn) {
    EXPECT_EQ(run.row(6), kBacking) << run;
    EXPECT_EQ(run.row(8), "Processing File Area # 1") << run;
    EXPECT_EQ(differencesBetween(o.after, afterMarking(o.before, kAnsweredCd)),
              std::vector<std::string>{});
    EXPECT_EQ(differencesBetween(o.backup, o.before), std::vector<std::string>{});
  } else {
    // Ended where the answer's line ended: nothing more on the screen, nothing written.
    EXPECT_EQ(run.rows, screenOf({run.row(1), "", run.row(3), answerLine})) << run;
    EXPECT_EQ(run.cursor, (CursorPosition{5, 1})) << run;
    EXPECT_EQ(differencesBetween(o.after, o.before), std::vector<std::string>{});
    EXPECT_FALSE(o.hasBackup);
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, AnswerE2eTest, testing::ValuesIn(answerCases()),
                         nameOf<AnswerCase>);

// Keys typed before the scan is over are thrown away; keys typed once the beeps have begun are
// the first keys of the answer.
TEST(TypedAheadE2eTest, KeysTypedBeforeTheScanEndsNeverAnswer) {
  const BoardPlace place(answeredBoard());
  // The most areas a board can have, all but the first two blank and the file sparse: the scan
  // takes long enough for keys typed at the start to arrive well before it ends.
  constexpr std::uintmax_t kSize = 32767ULL * kAreaSize;
  std::filesystem::resize_file(place.board().database(), kSize);
  CdmarkRun run(place.setupFor(std::to_string(kAnsweredCd)));
  run.session().send("y\r");
  ASSERT_TRUE(answerQuestion(run.session(), "n"));
  const FinishedRun finished = run.finish();

  EXPECT_EQ(finished.row(4), "Continue [Y/N]? n") << finished;
  expectCleanEnd(finished, exit_status::declinedAnswer);
  EXPECT_FALSE(place.board().hasBackup());
  EXPECT_EQ(std::filesystem::file_size(place.board().database()), kSize);
}

TEST(TypedAheadE2eTest, KeysTypedDuringTheBeepsStartTheAnswer) {
  const BoardPlace place(answeredBoard());
  CdmarkRun run(place.setupFor(std::to_string(kAnsweredCd)));
  ASSERT_TRUE(run.session().waitUntil([&] { return run.session().bells() >= 1; }));
  run.session().send("y\r");
  const BoardOutcome o = place.outcomeOf(run.finish());

  EXPECT_EQ(o.run.row(4), "Continue [Y/N]? y") << o.run;
  EXPECT_EQ(differencesBetween(o.after, afterMarking(o.before, kAnsweredCd)),
            std::vector<std::string>{});
  expectCleanEnd(o.run, 0);
}

// ---------------------------------------------------------------------------------------------
// Boards with no whole record: the run backs up what is there and processes no area.

struct NoAreaCase {
  const char* name;
  std::string database;  // the bytes of FAREA.DAT; none when `present` is false
  bool present;
};

void PrintTo(const NoAreaCase& c, std::ostream* out) { *out << c.name; }

const std::vector<NoAreaCase>& noAreaCases() {
  static const std::vector<NoAreaCase> cases = {
      {"MissingDatabaseIsCreatedEmpty", "", false},
      {"EmptyDatabase", "", true},
      {"LessThanOneRecord", std::string(100, '\x02'), true},
  };
  return cases;
}

class NoAreaE2eTest : public testing::TestWithParam<NoAreaCase> {};

TEST_P(NoAreaE2eTest, BacksUpAndEndsWithoutAnAreaLine) {
  const BoardPlace place({});
  std::filesystem::remove(place.board().database());
  if (GetParam().present) {
    std::ofstream(place.board().database(), std::ios::binary) << GetParam().database;
  }
  const FinishedRun run = runToEnd(place.setupFor("8"));

  EXPECT_EQ(run.rows, screenOf({"Checking For Existing Offline CD # 8", "", "", kBacking, kCopied}))
      << run;
  EXPECT_EQ(run.cursor, (CursorPosition{6, 1})) << run;
  EXPECT_EQ(run.bells, 0) << run;
  expectCleanEnd(run, 0);
  EXPECT_EQ(contentsOf(place.board().database()), GetParam().database);
  EXPECT_EQ(contentsOf(place.board().backup()), GetParam().database);
  EXPECT_EQ(place.board().filesInMwork(), (std::vector<std::string>{"FAREA.002", "FAREA.DAT"}));
}

INSTANTIATE_TEST_SUITE_P(Boards, NoAreaE2eTest, testing::ValuesIn(noAreaCases()),
                         nameOf<NoAreaCase>);

// ---------------------------------------------------------------------------------------------

TEST(WholeRunE2eTest, SecondRunWithTheSameCdWarnsAndSkipsWhatTheFirstMarked) {
  const BoardPlace place(transcriptBoard());
  const FinishedRun first = runToEnd(place.setupFor("12"));
  expectCleanEnd(first, 0);
  const std::vector<AreaBytes> afterFirst = place.board().areas();
  ASSERT_EQ(differencesBetween(afterFirst, afterMarking(transcriptBoard(), 12)),
            std::vector<std::string>{});

  const FinishedRun second = runAnswering(place.setupFor("12"), "y");
  EXPECT_EQ(second.row(3), "Offline CD # 12 Already Exists!") << second;
  EXPECT_EQ(second.bells, 2) << second;
  EXPECT_EQ(lastAreaShown(second), 7) << second;
  expectCleanEnd(second, 0);
  EXPECT_EQ(differencesBetween(place.board().areas(), afterFirst), std::vector<std::string>{});
  EXPECT_EQ(differencesBetween(place.board().backupAreas(), afterFirst),
            std::vector<std::string>{});
}

TEST(WholeRunE2eTest, MissingMworkEndsWithFailure76OnTheSecondRowAndCreatesNothing) {
  ScopedTempDir dir;
  std::filesystem::create_directory(dir.path() / "BOARD");
  RunSetup setup;
  setup.arguments = {"BOARD", "8"};
  setup.workingDirectory = dir.path();
  setup.screenBefore = staleScreen();
  const FinishedRun run = runToEnd(setup);

  EXPECT_EQ(run.rows, screenOf({"", "Error 76 at pgm-ctr: 203"})) << run;
  expectCleanEnd(run, 76);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "BOARD"));
}

// The record numbers are 16-bit: a larger database is refused before any area is read. The
// file is sparse, so the test costs no disk.
TEST(WholeRunE2eTest, MoreThan32767AreasEndWithFailure6BeforeAnythingIsShownOrCopied) {
  const BoardPlace place({});
  constexpr std::uintmax_t kSize = 32768ULL * kAreaSize;
  std::filesystem::resize_file(place.board().database(), kSize);
  const FinishedRun run = runToEnd(place.setupFor("8"));

  EXPECT_EQ(run.rows, screenOf({"", "Error 6 at pgm-ctr: 401"})) << run;
  expectCleanEnd(run, 6);
  EXPECT_EQ(std::filesystem::file_size(place.board().database()), kSize);
  EXPECT_FALSE(place.board().hasBackup());
}

// The built-in interpreter takes the command whole, however long the base path.
TEST(WholeRunE2eTest, BuiltInInterpreterBacksUpBelowALongBasePath) {
  const std::vector<AreaBytes> areas = {areaBytes(1, kFlagBit1, 0), areaBytes(2, 0, 0)};
  const BoardPlace place(areas);
  const std::string longBase = "BOARD/" + std::string(120, 'x');
  const Board board(place.directory() / longBase);
  board.lay(areas);
  const BoardOutcome o = place.outcomeOf(runToEnd(place.setupFor(longBase, "21")), board);

  EXPECT_EQ(o.run.row(5), kCopied) << o.run;
  expectCleanEnd(o.run, 0);
  EXPECT_EQ(differencesBetween(o.after, afterMarking(areas, 21)), std::vector<std::string>{});
  EXPECT_EQ(differencesBetween(o.backup, areas), std::vector<std::string>{});
}

// ---------------------------------------------------------------------------------------------
// An outside interpreter named by COMSPEC: a script that notes what it was given and what
// terminal mode it found, copies, and reports on the terminal as an interpreter does.

constexpr char kCopyByHand[] = "cp BOARD/MWORK/FAREA.DAT BOARD/MWORK/FAREA.002\n";

struct Interpreter {
  std::filesystem::path script;
  std::filesystem::path arguments;
  std::filesystem::path mode;
};

Interpreter writeInterpreter(const std::filesystem::path& directory, const std::string& work) {
  Interpreter interpreter{directory / "interpreter.sh", directory / "arguments",
                          directory / "mode"};
  writeShellScript(interpreter.script,
                   "printf '%s\\n' \"$@\" > '" + interpreter.arguments.string() + "'\n" +
                       "stty -a < /dev/tty > '" + interpreter.mode.string() + "'\n" + work);
  return interpreter;
}

RunSetup withInterpreter(RunSetup setup, const Interpreter& interpreter) {
  setup.setEnvironment["COMSPEC"] = interpreter.script.string();
  return setup;
}

TEST(ExternalInterpreterE2eTest, GetsSlashCAndTheCommandAndTheAreaLinesGoOverItsLaterLines) {
  const std::string second = "second line of the report of the interpreter, longer than any";
  const std::string third = "third line of the report of the interpreter, also long enough";
  const std::vector<AreaBytes> areas = {areaBytes(1, kFlagBit1, 0), areaBytes(2, kFlagBit1, 4)};
  const BoardPlace place(areas);
  // Its report goes to the terminal, as an interpreter's does when run from one.
  const Interpreter interpreter = writeInterpreter(
      place.directory(), std::string(kCopyByHand) + "exec > /dev/tty\necho first line\necho '" +
                             second + "'\necho '" + third + "'\n");
  const BoardOutcome o =
      place.outcomeOf(runToEnd(withInterpreter(place.setupFor("12"), interpreter)));

  EXPECT_EQ(contentsOf(interpreter.arguments),
            "/C\nCOPY BOARD\\MWORK\\FAREA.DAT BOARD\\MWORK\\FAREA.002\n");
  // Each area line covers only as many cells as it has characters.
  const std::string areaLine1 = "Processing File Area # 1 ";
  const std::string areaLine2 = "Processing File Area # 2 ";
  EXPECT_EQ(o.run.rows, screenOf({"Checking For Existing Offline CD # 12", "", "", kBacking,
                                  "first line", areaLine1 + second.substr(areaLine1.size()),
                                  areaLine2 + third.substr(areaLine2.size())}))
      << o.run;
  EXPECT_EQ(o.run.cursor, (CursorPosition{8, 1})) << o.run;
  expectCleanEnd(o.run, 0);
  EXPECT_EQ(differencesBetween(o.after, afterMarking(areas, 12)), std::vector<std::string>{});
  EXPECT_EQ(differencesBetween(o.backup, areas), std::vector<std::string>{});
}

TEST(ExternalInterpreterE2eTest, RunsInTheTerminalModeFoundAtStart) {
  const BoardPlace place({areaBytes(1, kFlagBit1, 0)});
  const Interpreter interpreter = writeInterpreter(place.directory(), kCopyByHand);
  const FinishedRun run = runToEnd(withInterpreter(place.setupFor("12"), interpreter));

  expectCleanEnd(run, 0);
  // stty names a setting that is on by itself, and one that is off with a "-" before it.
  const std::string mode = contentsOf(interpreter.mode);
  std::istringstream words(mode);
  const std::vector<std::string> settings{std::istream_iterator<std::string>(words), {}};
  for (const char* setting : {"icanon", "echo", "isig", "opost", "icrnl", "ixon"}) {
    EXPECT_NE(std::find(settings.begin(), settings.end(), setting), settings.end())
        << setting << " in\n"
        << mode;
  }
}

// The mends around the backup: no area changes unless the copy is there and whole, and no
// command goes to an interpreter that could cut it or read it as something else.
struct RefusedBackupCase {
  const char* name;
  std::string basePath;
  std::string interpreterWork;
  int code;
  std::string report;
  bool interpreterRuns;
};

void PrintTo(const RefusedBackupCase& c, std::ostream* out) { *out << c.name; }

// 38 + 2 x 44 = 126 characters: more than the interpreter takes.
const std::string kBasePathTooLong = "BOARD/" + std::string(38, 'x');

const std::vector<RefusedBackupCase>& refusedBackupCases() {
  static const std::vector<RefusedBackupCase> cases = {
      {"CopyMakesNoBackup", "BOARD", "echo 'File not found' > /dev/tty\n", 53,
       "Error 53 at pgm-ctr: 402", true},
      {"DatabaseChangesAfterTheCopy", "BOARD",
       std::string(kCopyByHand) + "truncate -s 4096 BOARD/MWORK/FAREA.DAT\n", 61,
       "Error 61 at pgm-ctr: 403", true},
      {"CommandTooLongForTheInterpreter", kBasePathTooLong, kCopyByHand, 64,
       "Error 64 at pgm-ctr: 405", false},
      {"AmpersandInTheBasePath", "BO&RD", kCopyByHand, 64, "Error 64 at pgm-ctr: 406", false},
      {"PercentInTheBasePath", "BO%RD%", kCopyByHand, 64, "Error 64 at pgm-ctr: 406", false},
  };
  return cases;
}

class RefusedBackupE2eTest : public testing::TestWithParam<RefusedBackupCase> {};

TEST_P(RefusedBackupE2eTest, EndsWithTheFailureAndNoAreaChanged) {
  const RefusedBackupCase& c = GetParam();
  const std::vector<AreaBytes> areas = {areaBytes(1, kFlagBit1, 0), areaBytes(2, kFlagBit1, 0)};
  const BoardPlace place({});
  const Board board(place.directory() / c.basePath);
  board.lay(areas);
  const Interpreter interpreter = writeInterpreter(place.directory(), c.interpreterWork);
  const BoardOutcome o = place.outcomeOf(
      runToEnd(withInterpreter(place.setupFor(c.basePath, "12"), interpreter)), board);

  EXPECT_EQ(failureReportOf(o.run), c.report) << o.run;
  EXPECT_EQ(lastAreaShown(o.run), 0) << o.run;
  expectCleanEnd(o.run, c.code);
  EXPECT_EQ(std::filesystem::exists(interpreter.arguments), c.interpreterRuns);
  // Whatever the interpreter left, the program wrote nothing over it.
  const std::vector<AreaBytes> left = c.code == 61 ? std::vector<AreaBytes>{areas[0]} : areas;
  EXPECT_EQ(differencesBetween(o.after, left), std::vector<std::string>{});
  if (c.code == 61) {
    EXPECT_EQ(differencesBetween(o.backup, areas), std::vector<std::string>{});
  } else {
    EXPECT_FALSE(o.hasBackup);
  }
}

INSTANTIATE_TEST_SUITE_P(Mends, RefusedBackupE2eTest, testing::ValuesIn(refusedBackupCases()),
                         nameOf<RefusedBackupCase>);

}  // namespace
}  // namespace cdmark::e2e
