// Whole runs of the marking tool in process: what the screen shows, what the database holds
// afterwards, and the ends of the run.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "areadb/marking_rules.h"
#include "failure/exit_status.h"
#include "host/interpreter_traits.h"
#include "support/case_names.h"
#include "support/marking_run_fixture.h"

namespace cdmark::testing {
namespace {

constexpr std::uint8_t kEligible = 0x02;
constexpr char kCopied[] = "        1 file(s) copied.";

// The second area carries CD 5 without the offline flag, so its old number does not protect it and
// 12 replaces it. No area carries 12 yet, hence the empty rows 2 and 3 where the warning would
// stand, and no tones.
TEST_F(MarkingRunTest, TwoAreasWithoutWarningShowTheTranscriptAndMarkBoth) {
  setAreas({areaRecord(kEligible, 0), areaRecord(kEligible, 5)});
  EXPECT_EQ(run("C:\\BBS 12"), 0);
  EXPECT_EQ(rows(1, 8), (std::vector<std::string>{
                            "Checking For Existing Offline CD # 12",
                            "",
                            "",
                            "Backing up FAREA.DAT to FAREA.002...please wait...",
                            kCopied,
                            "Processing File Area # 1",
                            "Processing File Area # 2",
                            "",
                        }));
  EXPECT_EQ(console.screen().cursorRow(), 8);
  EXPECT_EQ(console.screen().cursorColumn(), 1);
  EXPECT_TRUE(fake.speaker.tones.empty());
  EXPECT_EQ(files.fileBytes(kDatabase), joined({markedRecord(areaRecord(kEligible, 0), 12),
                                                markedRecord(areaRecord(kEligible, 5), 12)}));
  // The backup holds the records as they were before marking, which proves that the copy was made
  // before the first area changed.
  EXPECT_EQ(files.fileBytes(kBackup), joined({areaRecord(kEligible, 0), areaRecord(kEligible, 5)}));
  EXPECT_EQ(files.openHandleCount(), 0u);
}

// The command line as the host gives it: the tail as typed where there is one (Windows), else
// the arguments joined. A base path quoted because it holds a blank is refused as on Linux.
struct CommandLineCase {
  const char* name;
  ProgramCommandLine line;
  int exitStatus;
  const char* firstRow;
  // An empty string means that standard error must stay empty.
  const char* note;  // what standard error gets, without its line end
};

void PrintTo(const CommandLineCase& c, std::ostream* out) { *out << c.name; }

class CommandLineRunTest : public MarkingRunTest,
                           public ::testing::WithParamInterface<CommandLineCase> {};

// The last line end is left out here because the test adds it before comparing.
constexpr char kBlankRefused[] =
    "cdmark: a base path cannot hold a blank\nusage: cdmark BASEPATH CDNUMBER";

// The single area carries number 0, so an accepted tail for CD 7 meets no question and the test
// needs no typed answer.
TEST_P(CommandLineRunTest, EndsAsTheTailSays) {
  const CommandLineCase& c = GetParam();
  setAreas({areaRecord(kEligible, 0)});
  const RunOutcome outcome = runCommandLine(c.line);
  EXPECT_EQ(outcome.exitStatus, c.exitStatus);
  EXPECT_EQ(row(1), c.firstRow);
  if (c.note[0] == '\0') {
    EXPECT_EQ(outcome.note, "");
  } else {
    // Only the beginning is compared, but the line end after the note is required, so further
    // lines may follow while the last expected line cannot run on.
    EXPECT_EQ(outcome.note.rfind(std::string(c.note) + "\n", 0), 0u) << outcome.note;
  }
  // Whatever the reason for the refusal, the eligible area must still be unmarked.
  if (c.exitStatus != 0) {
    EXPECT_EQ(files.fileBytes(kDatabase), joined({areaRecord(kEligible, 0)}));
  }
}

// Where a typed tail is given, it decides and not the arguments: the single argument C:\BBS 7 is
// refused when the tail shows it in quotes, yet accepted as base path and number when there is no
// tail. Only blanks separate the two parts, so the tab case finds no number. Quotes around a path
// without a blank stay in the path, which then is not found, and the run fails before row 1 is
// written.
INSTANTIATE_TEST_SUITE_P(
    Tails, CommandLineRunTest,
    ::testing::Values(
        CommandLineCase{"TypedTabDoesNotSplit",
                        {{"C:\\BBS\t7"}, " C:\\BBS\t7"},
                        exit_status::rejectedCommandLine,
                        "Invalid Offline CD Number!",
                        ""},
        CommandLineCase{"TypedRunsOfBlanksBeforeTheNumber",
                        {{"C:\\BBS", "7"}, "   C:\\BBS     7 "},
                        0,
                        "Checking For Existing Offline CD # 7",
                        ""},
        CommandLineCase{"TypedQuotedBasePathWithABlank",
                        {{"C:\\My BBS", "7"}, " \"C:\\My BBS\" 7"},
                        exit_status::rejectedCommandLine,
                        "Invalid command line parameter!",
                        kBlankRefused},
        CommandLineCase{"TypedQuotedWholeTailIsABasePathWithABlank",
                        {{"C:\\BBS 7"}, " \"C:\\BBS 7\""},
                        exit_status::rejectedCommandLine,
                        "Invalid command line parameter!",
                        kBlankRefused},
        CommandLineCase{"TypedQuotesArePartOfTheBasePath",
                        {{"C:\\BBS", "7"}, " \"C:\\BBS\" 7"},
                        static_cast<int>(FailureCode::pathNotFound),
                        "",
                        "cdmark: the quotes are part of the base path as typed; a base path holds "
                        "no blank, so type it without them"},
        CommandLineCase{"ArgumentsFirstOfTwoWithABlank",
                        {{"C:\\My BBS", "7"}, std::nullopt},
                        exit_status::rejectedCommandLine,
                        "Invalid command line parameter!",
                        kBlankRefused},
        CommandLineCase{"ArgumentsOneWordIsTheWholeTail",
                        {{"C:\\BBS 7"}, std::nullopt},
                        0,
                        "Checking For Existing Offline CD # 7",
                        ""}),
    case_names::nameOf<CommandLineCase>);

// A copy command the interpreter COMSPEC names cannot take whole: where the system names the
// interpreter for every program (Windows), the built-in COPY makes the backup and standard error
// says so; where COMSPEC is set on purpose, the run is refused before anything is copied.
TEST_F(MarkingRunTest, ACopyCommandTooLongForTheInterpreterIsCopiedBuiltInOrRefusedByHost) {
  // The base path has 44 characters and enters the command twice: 38 + 2 x 44 = 126, two more than
  // the 124 the interpreter takes.
  const std::string base = "C:\\BBS\\BBS-Node-One-Renegade-Files-Area-Data";
  // Stops the test if the path no longer exceeds the limit, since the checks below would then
  // examine an ordinary copy.
  ASSERT_GT(marking_rules::copyCommandFor(base).size(), marking_rules::kExternalCommandLimit);
  files.addDirectory(base);
  files.addDirectory(base + "\\MWORK");
  files.setFile(base + "\\MWORK\\FAREA.DAT", joined({areaRecord(kEligible, 0)}));
  comspec = "C:\\WINDOWS\\system32\\cmd.exe";
  const RunOutcome outcome = runCommandLine({{base, "7"}, std::nullopt});
  // Holds on both kinds of host: the interpreter is never started with a command it would cut.
  EXPECT_TRUE(runner.runs.empty());
  if (host::kSystemSetsComspec) {
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_EQ(row(5), kCopied);
    EXPECT_EQ(outcome.note,
              "cdmark: the backup is copied by the built-in COPY, not by "
              "C:\\WINDOWS\\system32\\cmd.exe: the copy command would be longer than the 124 "
              "characters the interpreter takes\n");
    EXPECT_EQ(files.fileBytes(base + "\\MWORK\\FAREA.002"), joined({areaRecord(kEligible, 0)}));
    EXPECT_EQ(files.fileBytes(base + "\\MWORK\\FAREA.DAT"),
              joined({markedRecord(areaRecord(kEligible, 0), 7)}));
  } else {
    EXPECT_EQ(outcome.exitStatus, static_cast<int>(FailureCode::badFileName));
    EXPECT_EQ(files.fileBytes(base + "\\MWORK\\FAREA.DAT"), joined({areaRecord(kEligible, 0)}));
  }
}

// All three areas carry CD 12, yet the warning and its two beeps come once for the run, not once
// for each area. After the yes, only the first record is marked: its number is already 12, but its
// offline flag is clear. The other two lack flag bit 1 and keep their bytes, though their lines
// are still shown.
TEST_F(MarkingRunTest, CdInUseWarnsOnceWithTwoBeepsAndAsks) {
  setAreas({areaRecord(kEligible, 12), areaRecord(0x08, 12), areaRecord(0, 12)});
  answerWith("y");
  EXPECT_EQ(run("C:\\BBS 12"), 0);
  EXPECT_EQ(rows(1, 10), (std::vector<std::string>{
                             "Checking For Existing Offline CD # 12",
                             "",
                             "Offline CD # 12 Already Exists!",
                             "Continue [Y/N]? y",
                             "",
                             "Backing up FAREA.DAT to FAREA.002...please wait...",
                             kCopied,
                             "Processing File Area # 1",
                             "Processing File Area # 2",
                             "Processing File Area # 3",
                         }));
  EXPECT_EQ(fake.speaker.tones.size(), 2u);
  EXPECT_EQ(files.fileBytes(kDatabase), joined({markedRecord(areaRecord(kEligible, 12), 12),
                                                areaRecord(0x08, 12), areaRecord(0, 12)}));
}

struct AnswerCase {
  std::string answer;
  bool goesOn;
};

void PrintTo(const AnswerCase& c, std::ostream* out) { *out << case_names::fromBytes(c.answer); }

class AnswerTest : public MarkingRunTest, public ::testing::WithParamInterface<AnswerCase> {};

// The one area carries CD 9 without the offline flag, so the number alone is enough to bring up
// the question. A refusal must leave no trace: no backup, no interpreter run, no marked record,
// and nothing on the screen after the question.
TEST_P(AnswerTest, OnlyAFirstFieldStartingWithYGoesOn) {
  const auto original = joined({areaRecord(kEligible, 9)});
  files.setFile(kDatabase, original);
  answerWith(GetParam().answer);
  EXPECT_EQ(run("C:\\BBS 9"),
            GetParam().goesOn ? exit_status::success : exit_status::declinedAnswer);
  if (GetParam().goesOn) {
    EXPECT_EQ(files.fileBytes(kDatabase), joined({markedRecord(areaRecord(kEligible, 9), 9)}));
    EXPECT_TRUE(files.hasFile(kBackup));
  } else {
    EXPECT_EQ(files.fileBytes(kDatabase), original);
    EXPECT_FALSE(files.hasFile(kBackup));
    EXPECT_TRUE(runner.runs.empty());
    EXPECT_EQ(row(5), "");
    EXPECT_EQ(console.screen().cursorRow(), 5);
  }
  EXPECT_EQ(files.openHandleCount(), 0u);
}

// The answer is read as comma-separated fields, and only the first counts: "y,n" gives y and goes
// on, while ",y" gives an empty field and declines. Leading blanks and enclosing quotes are
// dropped before the first letter is looked at, in either case. An empty answer declines.
INSTANTIATE_TEST_SUITE_P(Answers, AnswerTest,
                         ::testing::Values(AnswerCase{"y", true}, AnswerCase{"Y", true},
                                           AnswerCase{"yes", true}, AnswerCase{"Yo", true},
                                           AnswerCase{"   y", true}, AnswerCase{"\"y\"", true},
                                           AnswerCase{"y,n", true}, AnswerCase{"n", false},
                                           AnswerCase{"N", false}, AnswerCase{"no", false},
                                           AnswerCase{"", false}, AnswerCase{",y", false},
                                           AnswerCase{"x", false}),
                         [](const ::testing::TestParamInfo<AnswerCase>& info) {
                           // Google Test names allow only letters, digits and underscores, so
                           // answers with blanks, quotes or commas, and the empty one, need a
                           // spelled-out name.
                           return case_names::fromBytes(info.param.answer);
                         });

// A kept y would appear in row 4 and let the run go on, so the row and the status together show
// that only the later n was read.
TEST_F(MarkingRunTest, KeysTypedDuringTheScanNeverAnswerTheQuestion) {
  setAreas({areaRecord(kEligible, 4)});
  fake.keys.type("y\r");  // typed ahead, before the scan ends: thrown away
  answerWith("n");
  EXPECT_EQ(run("C:\\BBS 4"), exit_status::declinedAnswer);
  EXPECT_EQ(row(4), "Continue [Y/N]? n");
  EXPECT_FALSE(files.hasFile(kBackup));
}

// An area is eligible when flag bit 1 (0x02) is set and the offline flag (0x08) is clear. Marking
// sets the offline flag and the CD number and keeps the other flag bits, so 0x02 becomes 0x0A and
// 0xF7 becomes 0xFF.
TEST_F(MarkingRunTest, OnlyEligibleAreasChangeAndOnlyInTheirTwoFields) {
  const std::vector<std::vector<std::uint8_t>> before = {
      areaRecord(0x02, 0),   // eligible: 0x02 becomes 0x0A
      areaRecord(0x00, 0),   // no flag bit 1: skipped
      areaRecord(0x0A, 3),   // offline on another CD: keeps it
      areaRecord(0xF7, 77),  // every bit but the offline flag: eligible, bits 5-7 kept
      areaRecord(0xFD, 0),   // offline flag set but no bit 1: skipped
      areaRecord(0x08, 0),   // offline flag alone: skipped
  };
  setAreas(before);
  EXPECT_EQ(run("C:\\BBS 42"), 0);
  const auto after = files.fileBytes(kDatabase);
  // Must hold before the single bytes below are indexed.
  ASSERT_EQ(after.size(), before.size() * kRecord);
  EXPECT_EQ(after, joined({markedRecord(before[0], 42), before[1], before[2],
                           markedRecord(before[3], 42), before[4], before[5]}));
  // The literal values check the flag byte without relying on markedRecord, which builds the
  // expected records above.
  EXPECT_EQ(after[kFlags], 0x0A);
  EXPECT_EQ(after[3 * kRecord + kFlags], 0xFF);
}

TEST_F(MarkingRunTest, SecondRunWithTheSameCdWarnsAndSkipsWhatTheFirstMarked) {
  setAreas({areaRecord(kEligible, 0), areaRecord(0, 0)});
  EXPECT_EQ(run("C:\\BBS 3"), 0);
  const auto afterFirst = files.fileBytes(kDatabase);

  // The second run gets its own console, so its rows start from an empty screen, but shares the
  // fixture's files and therefore sees what the first run wrote.
  fakes::FakeConsoleServices again;
  Console secondConsole{again.services()};
  bool answered = false;
  // The answer is typed only once the tool waits for a key, because keys typed ahead of the
  // question are thrown away. The answered flag keeps later waits from typing it again.
  again.keys.onWait = [&] {
    if (!answered) again.keys.type("y\r");
    answered = true;
  };
  CommandServices commands{secondConsole, runner, files, comspec, {}};
  MarkingTool tool(secondConsole, commands);
  ProgramParts parts{secondConsole, [&tool] { tool.closeAllFiles(); }};
  EXPECT_EQ(runProgram(parts, [&] { tool.run("C:\\BBS 3"); }).exitStatus, 0);
  EXPECT_EQ(rowText(secondConsole.screen(), 3), "Offline CD # 3 Already Exists!");
  // The first area now has the offline flag and the second never had bit 1, so even after a yes
  // there is nothing left to mark.
  EXPECT_EQ(files.fileBytes(kDatabase), afterFirst);
}

// A missing database file is no failure as long as its directory exists. The run creates it with
// no records, finds no CD in use, still makes the backup, and ends without an area line.
TEST_F(MarkingRunTest, MissingDatabaseIsCreatedEmptyAndNoAreaIsProcessed) {
  EXPECT_EQ(run("C:\\BBS 8"), 0);
  EXPECT_EQ(rows(1, 6), (std::vector<std::string>{
                            "Checking For Existing Offline CD # 8", "", "",
                            "Backing up FAREA.DAT to FAREA.002...please wait...", kCopied, ""}));
  EXPECT_TRUE(files.hasFile(kDatabase));
  EXPECT_TRUE(files.fileBytes(kDatabase).empty());
  EXPECT_EQ(console.screen().cursorRow(), 6);
}

TEST_F(MarkingRunTest, MissingMworkEndsWithFailure76BeforeAnythingIsShown) {
  // This file system has no directories, unlike the fixture's. The fixture's console is still
  // used, so row() can read the report.
  fakes::FakeFileSystem bare;
  CommandServices commands{console, runner, bare, comspec, {}};
  MarkingTool tool(console, commands);
  ProgramParts parts{console, [&tool] { tool.closeAllFiles(); }};
  EXPECT_EQ(runProgram(parts, [&] { tool.run("C:\\NOWHERE 8"); }).exitStatus, 76);
  // Row 1 is where the "Checking" line would stand, so the failure came before it; the report goes
  // to row 2.
  EXPECT_EQ(row(1), "");
  EXPECT_EQ(row(2).rfind("Error 76 at pgm-ctr: ", 0), 0u) << row(2);
}

// The pass keeps the number of areas it started with: lines for areas 2 and 3 still appear after
// the file has shrunk to one record. A write at either place would make the file grow again, so
// both the size and the write count are checked.
TEST_F(MarkingRunTest, RecordsPastTheEndOfAShrunkFileAreSkippedAndNothingIsWrittenThere) {
  setAreas({areaRecord(kEligible, 0), areaRecord(kEligible, 0), areaRecord(kEligible, 0)});
  int writes = 0;
  files.beforeCall = [&](const fakes::RecordedCall& call) {
    // The copy writes once into its temporary; the second write is area 1's. Right then
    // another program cuts the file to that one record.
    if (call.kind == fakes::FileCall::writeAt && ++writes == 2) {
      files.resizeFile(kDatabase, kRecord);
    }
  };
  EXPECT_EQ(run("C:\\BBS 6"), 0);
  EXPECT_EQ(files.fileBytes(kDatabase), markedRecord(areaRecord(kEligible, 0), 6));
  EXPECT_EQ(row(8), "Processing File Area # 3");
  EXPECT_EQ(writes, 2);
}

// The break is raised at area 1's write, which is still carried out whole. The run then stops
// before the line of area 2, so row 7 stays empty and the last two records keep their bytes.
TEST_F(MarkingRunTest, CtrlBreakDuringThePassEndsAtTheNextLineWithTheAreaBeforeComplete) {
  setAreas({areaRecord(kEligible, 0), areaRecord(kEligible, 0), areaRecord(kEligible, 0)});
  int writes = 0;
  files.beforeCall = [&](const fakes::RecordedCall& call) {
    // The copy writes once into its temporary; the second write is area 1's.
    if (call.kind == fakes::FileCall::writeAt && ++writes == 2) fake.breakFlag.set = true;
  };
  EXPECT_EQ(run("C:\\BBS 5"), exit_status::brokenOff);
  EXPECT_EQ(files.fileBytes(kDatabase),
            joined({markedRecord(areaRecord(kEligible, 0), 5), areaRecord(kEligible, 0),
                    areaRecord(kEligible, 0)}));
  EXPECT_EQ(row(6), "Processing File Area # 1");
  EXPECT_EQ(row(7), "");
  EXPECT_EQ(files.openHandleCount(), 0u);
}

// Each area's line goes out as one write, the text and its number together, and is on the
// terminal before its area is opened.
TEST_F(MarkingRunTest, EachAreaLineIsOneWriteSentBeforeTheAreaIsOpened) {
  setAreas({areaRecord(kEligible, 0), areaRecord(0, 0), areaRecord(kEligible, 0)});
  // Counts the terminal writes so far that contain an area line; called from the hook, it tells
  // how many lines were out at that moment.
  const auto areaLinesSent = [this] {
    int lines = 0;
    for (const std::string& write : fake.terminal.writes) {
      if (write.find("Processing File Area #") != std::string::npos) ++lines;
    }
    return lines;
  };
  std::vector<int> linesAtOpen;
  files.beforeCall = [&](const fakes::RecordedCall& call) {
    if (call.kind == fakes::FileCall::open && call.name == kDatabase) {
      linesAtOpen.push_back(areaLinesSent());
    }
  };
  EXPECT_EQ(run("C:\\BBS 5"), 0);
  // With fewer than three entries, the iterator arithmetic below would step before the start of
  // the vector.
  ASSERT_GE(linesAtOpen.size(), 3u);
  // The database is also opened before the pass, so only the last three openings are compared.
  // They belong to areas 1 to 3, and area n must find exactly n lines already sent.
  EXPECT_EQ(std::vector<int>(linesAtOpen.end() - 3, linesAtOpen.end()),
            (std::vector<int>{1, 2, 3}));
  int area = 0;
  for (const std::string& write : fake.terminal.writes) {
    if (write.find("Processing File Area #") == std::string::npos) continue;
    ++area;
    // The blank after the number is part of the search, so the text and the complete number must
    // be in the same write; area 1 could not be matched by a 10.
    EXPECT_NE(write.find("Processing File Area # " + std::to_string(area) + " "), std::string::npos)
        << write;
  }
  // Without this count the loop would pass even if no write held an area line.
  EXPECT_EQ(area, 3);
}

TEST_F(MarkingRunTest, CtrlBreakAtTheQuestionEndsAtOnceWithNothingWritten) {
  const auto original = joined({areaRecord(kEligible, 5)});
  files.setFile(kDatabase, original);
  // The break comes while the tool waits for a key and no answer is ever typed, so the flag alone
  // has to end the wait. The run ends as broken off, not as declined, and row 4 shows the question
  // with nothing after it.
  fake.keys.onWait = [this] { fake.breakFlag.set = true; };
  EXPECT_EQ(run("C:\\BBS 5"), exit_status::brokenOff);
  EXPECT_EQ(files.fileBytes(kDatabase), original);
  EXPECT_FALSE(files.hasFile(kBackup));
  EXPECT_EQ(row(4), "Continue [Y/N]?");
}

}  // namespace
}  // namespace cdmark::testing
