// farea plan on boards made in the test: the CD in use (by which areas, whatever their flags),
// the areas a run would mark and those it would skip with their reasons, the CD number read as
// cdmark reads it, and a board too large for cdmark to number.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fakes/fake_file_system.h"
#include "farea/farea_board.h"
#include "farea/farea_program.h"
#include "farea/json_value.h"
#include "host/interpreter_traits.h"
#include "support/case_names.h"

namespace cdmark::farea_test {
namespace {

// Keeps the order of the JSON array, so a comparison with a Numbers list also fails when the right
// areas come in the wrong order. An empty array gives an empty vector.
std::vector<std::int64_t> numbersOf(const JsonValue& array) {
  std::vector<std::int64_t> numbers;
  for (const JsonValue& value : array.array()) numbers.push_back(value.number());
  return numbers;
}

using Numbers = std::vector<std::int64_t>;

// Google Test builds a new fixture for each test, so each one gets its own board with the seven
// areas. Areas are numbered from 1 in the order they are written, and the expected numbers in the
// tests below rest on that order: a new area belongs at the end.
class FareaPlanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The rows mix the flags and the stored CD number independently, so that neither can stand in
    // for the other. Area 6 has 0xF5, where just 0x02 and 0x08 are clear, and is expected to be
    // skipped for flagBit1Clear alone: other bits neither make an area eligible nor put it
    // offline.
    board.writeDatabase({
        boardArea("Eligible", kFlagBit1, 0),                           // 1: marked
        boardArea("Offline elsewhere", kFlagBit1 | kOfflineFlag, 3),   // 2: skipped
        boardArea("No bit", 0x00, 0),                                  // 3: skipped
        boardArea("Carries 7, eligible", kFlagBit1, 7),                // 4: in use and marked
        boardArea("Carries 7, offline", kFlagBit1 | kOfflineFlag, 7),  // 5: in use, skipped
        boardArea("Carries 7, no bit", 0xF5, 7),                       // 6: in use, skipped
        boardArea("Offline, no bit", kOfflineFlag, 1),                 // 7: skipped twice over
    });
  }

  // The status is checked with EXPECT because ASSERT cannot be used in a function that returns a
  // value. After a failed run the text is still parsed, so the status failure is the one to read
  // first.
  JsonValue planJson(const std::string& cd) {
    const FareaResult result = runFareaWords({"plan", board.base(), cd, "--json"});
    EXPECT_EQ(result.status, 0) << result.err;
    return parseJson(result.out);
  }

  TestBoard board;
};

// Areas 4, 5 and 6 all store CD 7 with three different flag bytes, and all three count as users of
// it. Areas 2 and 7 are offline too but store 3 and 1, so the offline flag by itself does not put
// an area on the list.
TEST_F(FareaPlanTest, ACdInUseIsFoundByEveryAreaThatCarriesItWhateverItsFlags) {
  const JsonValue plan = planJson("7");
  EXPECT_EQ(plan["cdNumber"].number(), 7);
  EXPECT_EQ(plan["areaCount"].number(), 7);
  EXPECT_FALSE(plan["tooManyAreas"].boolean());
  EXPECT_TRUE(plan["cdInUse"].boolean());
  EXPECT_EQ(numbersOf(plan["inUseBy"]), (Numbers{4, 5, 6}));
}

TEST_F(FareaPlanTest, OnlyAreasWithFlagBit1AndNoOfflineFlagWouldBeMarked) {
  const JsonValue plan = planJson("7");
  // Area 4 already carries CD 7 and is still to be marked: the stored number makes the CD in use
  // but does not make the area ineligible.
  EXPECT_EQ(numbersOf(plan["wouldMark"]), (Numbers{1, 4}));

  const JsonValue& skipped = plan["wouldSkip"];
  // Seven areas less the two to be marked leave five. This is an ASSERT because the loop below
  // indexes the array by position.
  ASSERT_EQ(skipped.array().size(), 5u);
  // An area that fails both conditions gives both reasons, flagBit1Clear first, as area 7 does.
  // The comparison is of whole lists, so an extra reason or another order fails.
  const struct {
    std::int64_t area;
    std::vector<std::string> reasons;
    std::int64_t offlineCd;
  } expected[] = {
      {2, {"alreadyOffline"}, 3},
      {3, {"flagBit1Clear"}, 0},
      {5, {"alreadyOffline"}, 7},
      {6, {"flagBit1Clear"}, 7},
      {7, {"flagBit1Clear", "alreadyOffline"}, 1},
  };
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].area);
    EXPECT_EQ(skipped[i]["area"].number(), expected[i].area);
    std::vector<std::string> reasons;
    for (const JsonValue& reason : skipped[i]["reasons"].array())
      reasons.push_back(reason.string());
    EXPECT_EQ(reasons, expected[i].reasons);
    // The stored number is reported even where the offline flag is clear: area 6 gives 7 although
    // its one reason is flagBit1Clear.
    EXPECT_EQ(skipped[i]["offlineCd"].number(), expected[i].offlineCd);
  }
}

// Checks the same plan as the JSON tests in its printed form, where the users 4, 5 and 6 shrink to
// the range 4-6 and the question about continuing appears because the CD is in use.
TEST_F(FareaPlanTest, TextFormSaysWhatTheRunAsksMarksAndSkips) {
  const FareaResult result = runFareaWords({"plan", board.base(), "7"});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string& text = result.out;
  EXPECT_NE(text.find("CD 7 is already in use by 3 areas: 4-6\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\"Continue [Y/N]\""), std::string::npos) << text;
  EXPECT_NE(text.find("would mark 2 areas:\n  1  Eligible\n  4  Carries 7, eligible\n"),
            std::string::npos)
      << text;
  // The reasons line up in a column: this name has 15 characters and five blanks after it, which
  // is where the longest skipped name, of 18 characters, ends with two blanks.
  EXPECT_NE(text.find("  7  Offline, no bit     flag bit 1 clear; already offline on CD 1\n"),
            std::string::npos)
      << text;
}

// No area stores 8, so there are no users to list. The areas to be marked stay 1 and 4 as for CD
// 7, since eligibility does not depend on the number asked for.
TEST_F(FareaPlanTest, ACdNoAreaCarriesAsksNothing) {
  const JsonValue plan = planJson("8");
  EXPECT_FALSE(plan["cdInUse"].boolean());
  EXPECT_TRUE(plan["inUseBy"].array().empty());
  EXPECT_EQ(numbersOf(plan["wouldMark"]), (Numbers{1, 4}));
  EXPECT_NE(runFareaWords({"plan", board.base(), "8"}).out.find("CD 8 is not in use"),
            std::string::npos);
}

TEST_F(FareaPlanTest, TheCdNumberIsReadAsCdmarkReadsIt) {
  // Halves round to the even neighbour, so 6.5 gives 6 while 7.5 gives 8. Leading blanks are
  // passed over, an exponent is understood, and reading stops at the first character that does not
  // belong to a number, so 42abc gives 42.
  const struct {
    const char* typed;
    std::int64_t read;
  } accepted[] = {{"7.4", 7},   {"6.5", 6},    {"7.5", 8},     {"1e3", 1000},
                  {"  42", 42}, {"42abc", 42}, {"9999", 9999}, {"1", 1}};
  for (const auto& cd : accepted) {
    SCOPED_TRACE(cd.typed);
    EXPECT_EQ(planJson(cd.typed)["cdNumber"].number(), cd.read);
  }
  // The range 1 to 9999 is applied after rounding: 0.5 goes to the even 0 and 9999.5 to 10000, and
  // both fall outside. Text without a leading number and an empty operand are rejected in the same
  // way. The board itself is good, so the operand alone causes the status 2.
  for (const char* rejected : {"0", "0.5", "10000", "9999.5", "-5", "abc", "70000", ""}) {
    SCOPED_TRACE(rejected);
    const FareaResult result = runFareaWords({"plan", board.base(), rejected});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("Invalid Offline CD Number!"), std::string::npos) << result.err;
  }
}

// 32768 areas are one more than a signed 16-bit number can hold. The plan itself succeeds with
// status 0, because foreseeing a refusal is its proper answer; the error that cdmark would end
// with is part of the text.
TEST(FareaPlanLargeBoardTest, MoreAreasThanCdmarkCanNumberIsARefusalBeforeAnyRecord) {
  TestBoard board;
  board.writeDatabase({});
  // Sparse: the plan must decide from the size alone.
  std::filesystem::resize_file(board.database(), std::uintmax_t{32768} * 4096);

  const FareaResult result = runFareaWords({"plan", board.base(), "7", "--json"});
  ASSERT_EQ(result.status, 0) << result.err;
  const JsonValue plan = parseJson(result.out);
  EXPECT_TRUE(plan["tooManyAreas"].boolean());
  EXPECT_EQ(plan["areaCount"].number(), 32768);
  EXPECT_TRUE(plan["wouldMark"].array().empty());
  EXPECT_NE(runFareaWords({"plan", board.base(), "7"}).out.find("Error 6"), std::string::npos);
}

// --- boards cdmark refuses, and boards it treats in a way of its own -------------------------

struct RefusedBoard {
  // Names the case in the test name and in failure output.
  const char* what;
  const char* baseName;
  // Builds the board's files. It is called from SetUp, after the cases that this host cannot run
  // have been skipped.
  void (*lay)(TestBoard&);
  bool comspecSet;
  // The JSON refusal.reason. The exitStatus after it is the one cdmark would end with, not
  // farea's, which is 0 for every row.
  const char* reason;
  int exitStatus;
  const char* said;  // part of the text form
  // Names that differ only in case cannot both exist on Windows, nor may every user make a
  // symbolic link there: such a board is laid on POSIX hosts only.
  bool needsCaseTwinsOrSymlinks = false;
};

// Google Test finds this by argument-dependent lookup and prints the name of the case instead of
// the raw bytes of the struct.
void PrintTo(const RefusedBoard& c, std::ostream* out) { *out << c.what; }

class FareaPlanRefusalTest : public ::testing::TestWithParam<RefusedBoard> {
 protected:
  // The base name has to be known when the board is constructed, since the length of the path is
  // what the last row is about; it therefore comes from the parameter here and not in SetUp.
  FareaPlanRefusalTest() : board(GetParam().baseName) {}

  // GTEST_SKIP returns from SetUp at once and the test body is then not run, so both checks must
  // stand before the board is laid.
  void SetUp() override {
#ifdef _WIN32
    if (GetParam().needsCaseTwinsOrSymlinks) GTEST_SKIP() << "Windows cannot lay this board";
#endif
    if (GetParam().comspecSet && host::kSystemSetsComspec) {
      GTEST_SKIP() << "this host copies the board with the built-in COPY instead";
    }
    GetParam().lay(board);
  }

  // Both output forms are asked for with the same operands and the same COMSPEC setting, so the
  // two answers describe one and the same run.
  FareaResult plan(bool json) {
    std::vector<std::string> words{"plan", board.base(), "7"};
    if (json) words.push_back("--json");
    return runFareaWords(words, true, GetParam().comspecSet);
  }

  TestBoard board;
};

// A refusal must look the same from both sides: the JSON form names reason and status and leaves
// wouldMark empty, and the text form says that nothing would change and has no list of areas to
// mark.
TEST_P(FareaPlanRefusalTest, SaysWhereCdmarkStopsAndThatNothingChanges) {
  const FareaResult json = plan(true);
  ASSERT_EQ(json.status, 0) << json.err;
  const JsonValue found = parseJson(json.out);
  EXPECT_TRUE(found["refused"].boolean());
  EXPECT_EQ(found["refusal"]["reason"].string(), GetParam().reason);
  EXPECT_EQ(found["refusal"]["exitStatus"].number(), GetParam().exitStatus);
  EXPECT_TRUE(found["wouldMark"].array().empty());

  const FareaResult text = plan(false);
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find(GetParam().said), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("Nothing would change.\n"), std::string::npos) << text.out;
  EXPECT_EQ(text.out.find("would mark"), std::string::npos) << text.out;
}

// The hard link row leaves out the last field and so runs on Windows too, unlike the symbolic link
// row. The last row needs both the long name and COMSPEC: the same long name without COMSPEC is
// accepted in WithoutComspecTheBuiltInCopyTakesALongBasePath.
INSTANTIATE_TEST_SUITE_P(
    Boards, FareaPlanRefusalTest,
    ::testing::Values(
        RefusedBoard{"case twins", "BOARD", refused_boards::caseTwins, false, "nameNotReachable",
                     75, "cdmark would stop with Error 75 before reading an area", true},
        RefusedBoard{"too many areas", "BOARD", refused_boards::tooManyAreas, false, "tooManyAreas",
                     6, "cdmark would stop with Error 6 before reading an area"},
        RefusedBoard{"backup a symbolic link to the database", "BOARD",
                     refused_boards::backupSymbolicLink, false, "backupIsTheDatabase", 75,
                     "cdmark would stop with Error 75 before the backup", true},
        RefusedBoard{"backup a hard link to the database", "BOARD", refused_boards::backupHardLink,
                     false, "backupIsTheDatabase", 75, "FAREA.002 is FAREA.DAT itself"},
        RefusedBoard{"copy command too long with COMSPEC", refused_boards::kLongName,
                     refused_boards::twoAreas, true, "copyCommandTooLong", 64,
                     "cdmark would stop with Error 64 before the backup"}),
    case_names::whatOf<RefusedBoard>);

// Unlike the refused boards above, this is a bad command line: status 2 and a message on standard
// error. With --json there is no JSON document either, so a caller must look at the status before
// parsing.
TEST(FareaPlanBoardTest, ABlankInTheBasePathIsRejectedAsCdmarkRejectsIt) {
  TestBoard board("BO ARD");
  refused_boards::twoAreas(board);
  for (const bool json : {false, true}) {
    SCOPED_TRACE(json);
    std::vector<std::string> words{"plan", board.base(), "7"};
    if (json) words.push_back("--json");
    const FareaResult result = runFareaWords(words);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("(\"Invalid command line parameter!\")"), std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("cannot hold a blank"), std::string::npos) << result.err;
  }
}

// The counterpart of the copyCommandTooLong row: the path is just as long, but with no COMSPEC set
// the plan goes through to the marking, here of area 1 alone.
TEST(FareaPlanBoardTest, WithoutComspecTheBuiltInCopyTakesALongBasePath) {
  TestBoard board(refused_boards::kLongName);
  refused_boards::twoAreas(board);
  const JsonValue plan = parseJson(runFareaWords({"plan", board.base(), "7", "--json"}).out);
  EXPECT_FALSE(plan["refused"].boolean());
  EXPECT_EQ(numbersOf(plan["wouldMark"]), (Numbers{1}));
}

TEST(FareaPlanBoardTest, AMissingDatabaseIsOneCdmarkCreatesEmptyAndFareaCreatesNothing) {
  TestBoard board;
  // Only the directory is made. A missing MWORK would be an error for plan, while a missing
  // FAREA.DAT is something it can describe with status 0.
  std::filesystem::create_directories(board.mwork());
  const FareaResult text = runFareaWords({"plan", board.base(), "7"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("cdmark would create an empty FAREA.DAT and mark nothing"),
            std::string::npos)
      << text.out;
  const FareaResult json = runFareaWords({"plan", board.base(), "7", "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  const JsonValue plan = parseJson(json.out);
  EXPECT_TRUE(plan["databaseMissing"].boolean());
  EXPECT_FALSE(plan["refused"].boolean());
  EXPECT_EQ(plan["areaCount"].number(), 0);
  // Checked after both runs, so neither form may have left a file behind.
  EXPECT_TRUE(std::filesystem::is_empty(board.mwork()));
}

// Two things meet here, no database and a copy command too long. The order matters to the user:
// the empty file is already there when the backup is refused.
TEST(FareaPlanBoardTest, AMissingDatabaseIsCreatedBeforeTheBackupIsRefused) {
  TestBoard board(refused_boards::kLongName);
  std::filesystem::create_directories(board.mwork());
  const FareaResult text = runFareaWords({"plan", board.base(), "7"}, true, true);
  // The expected end depends on the host, so the test branches instead of skipping: where the
  // system sets COMSPEC itself, the missing database must still give no Error 64.
  if (host::kSystemSetsComspec) {
    // The built-in COPY backs this board up: nothing is refused.
    EXPECT_EQ(text.out.find("Error 64"), std::string::npos) << text.out;
    return;
  }
  EXPECT_NE(text.out.find("cdmark would create an empty FAREA.DAT and mark nothing.\nThen cdmark "
                          "would stop with Error 64 before the backup"),
            std::string::npos)
      << text.out;
  // The usual closing line of a refusal would be untrue here, since a new FAREA.DAT remains.
  EXPECT_EQ(text.out.find("Nothing would change"), std::string::npos) << text.out;
  const JsonValue plan =
      parseJson(runFareaWords({"plan", board.base(), "7", "--json"}, true, true).out);
  EXPECT_TRUE(plan["databaseMissing"].boolean());
  EXPECT_EQ(plan["refusal"]["exitStatus"].number(), 64);
}

TEST(FareaPlanBoardTest, APartialLastRecordIsNamedAndIsNoArea) {
  TestBoard board;
  // The file is 2 * 4096 + 100 = 8292 bytes long: two whole records and a rest of 100 bytes, which
  // is reported but not counted as an area.
  board.writeDatabase({boardArea("One", kFlagBit1, 0), boardArea("Two", kFlagBit1, 0)},
                      std::string(100, 'x'));
  const FareaResult text = runFareaWords({"plan", board.base(), "7"});
  EXPECT_NE(text.out.find("FAREA.DAT has a partial last record (100 bytes)"), std::string::npos)
      << text.out;
  const JsonValue plan = parseJson(runFareaWords({"plan", board.base(), "7", "--json"}).out);
  EXPECT_EQ(plan["partialRecordBytes"].number(), 100);
  EXPECT_EQ(plan["areaCount"].number(), 2);
  EXPECT_EQ(runFareaWords({"plan", board.base(), "7"}).out.find("partial"),
            text.out.find("partial"));
}

TEST(FareaPlanBoardTest, AreasInUsePrintAsRanges) {
  TestBoard board;
  std::vector<AreaRecord> areas;
  for (int n = 1; n <= 12; ++n) {
    // Areas 1 to 4, 7 and 9 to 12 carry the CD, 4 + 1 + 4 = 9 in all. That gives a range at the
    // start, a single number without a dash, and a range that runs to the last area and has to be
    // closed there.
    const bool carries = n <= 4 || n == 7 || n >= 9;
    areas.push_back(boardArea("Area", kFlagBit1, carries ? 7 : 0));
  }
  board.writeDatabase(areas);
  const FareaResult text = runFareaWords({"plan", board.base(), "7"});
  EXPECT_NE(text.out.find("CD 7 is already in use by 9 areas: 1-4, 7, 9-12\n"), std::string::npos)
      << text.out;
}

// What the user may not change, told through the file services: an end once the backup has
// begun, with or without an outside interpreter, and whether FAREA.002 is replaced by then.
struct LateEndCase {
  const char* name;
  bool comspecSet;
  bool mworkShut;  // MWORK takes no new file
  // "none", "directory", "matches" FAREA.DAT, "differs" and may not be written, or "writable"
  // (differs, and may be written)
  const char* backup;
  bool databaseShut;   // FAREA.DAT may not be written
  const char* reason;  // endAfterBackupBegins.reason; "" when the run goes on
  // 0 when the run goes on, together with an empty reason.
  int exitStatus;
  // Independent of the end: the DatabaseShut row ends with 75 and has its backup replaced all the
  // same.
  bool backupReplaced;
};

void PrintTo(const LateEndCase& c, std::ostream* out) { *out << c.name; }

class FareaPlanLateEndTest : public ::testing::TestWithParam<LateEndCase> {};

// Runs the plan on a fake file system, where single paths can be made to refuse writing whatever
// rights the user running the tests has.
TEST_P(FareaPlanLateEndTest, ForeseesTheEndAndWhatIsReplacedByThen) {
  const LateEndCase& c = GetParam();
  const std::vector<std::uint8_t> database(4096, 0x20);
  fakes::FakeFileSystem files;
  files.addDirectory("B\\MWORK");
  // Area 1 eligible: flag bit 1 set, not offline.
  std::vector<std::uint8_t> eligible = database;
  // This one byte is the whole difference between the database and a backup that differs. Both
  // files are 4096 bytes long, so a comparison by size alone would take them for equal.
  eligible[offset::areaFlags] = kFlagBit1;
  files.setFile("B\\MWORK\\FAREA.DAT", eligible);
  const std::string backup = c.backup;
  if (backup == "directory") files.addDirectory("B\\MWORK\\FAREA.002");
  if (backup == "differs" || backup == "writable") files.setFile("B\\MWORK\\FAREA.002", database);
  if (backup == "matches") files.setFile("B\\MWORK\\FAREA.002", eligible);
  if (backup == "differs") files.refuseOpen(host::OpenAccess::writeOnly, 5, "B\\MWORK\\FAREA.002");
  // The refusal is set on the directory, apart from the one on FAREA.002. That is why
  // ComspecMworkShutBackupWritable can still expect the backup to be replaced.
  if (c.mworkShut) files.refuseOpen(host::OpenAccess::writeOnly, 5, "B\\MWORK");
  if (c.databaseShut) files.refuseOpen(host::OpenAccess::writeOnly, 5, "B\\MWORK\\FAREA.DAT");

  farea::FareaOutput output;
  ASSERT_EQ(farea::runFarea({"plan", "B", "7", "--json"}, files, {true, c.comspecSet}, output), 0)
      << output.err;
  const JsonValue plan = parseJson(output.out);
  // An end after the backup has begun is not a refusal: it has a JSON member of its own, and
  // refused stays false.
  EXPECT_FALSE(plan["refused"].boolean());
  EXPECT_EQ(plan["backupReplaced"].boolean(), c.backupReplaced) << output.out;
  if (std::string(c.reason).empty()) {
    // When the run goes on the member must be absent altogether, not present with an empty reason.
    EXPECT_FALSE(plan.has("endAfterBackupBegins")) << output.out;
    EXPECT_EQ(numbersOf(plan["wouldMark"]), (Numbers{1}));
    return;
  }
  const JsonValue& end = plan["endAfterBackupBegins"];
  EXPECT_EQ(end["reason"].string(), c.reason);
  EXPECT_EQ(end["exitStatus"].number(), c.exitStatus);
  // Only databaseNotWritable is tied to an area, the first one to be marked, here 1. The ends that
  // concern the backup come before any area and give 0.
  EXPECT_EQ(end["area"].number(), std::string(c.reason) == "databaseNotWritable" ? 1 : 0);
  // Area 1 is eligible in every row, yet nothing is listed, because the run ends before it is
  // marked.
  EXPECT_TRUE(plan["wouldMark"].array().empty());
}

// With MWORK shut, the state of the backup decides: none ends with 53, a different one with 61,
// and one that already matches lets the run go on without being replaced. If the database is shut
// as well, the matching backup only moves the end to the marking, with 75.
INSTANTIATE_TEST_SUITE_P(
    Boards, FareaPlanLateEndTest,
    ::testing::Values(
        LateEndCase{"NothingShut", false, false, "none", false, "", 0, true},
        LateEndCase{"MworkShutNoBackup", false, true, "none", false, "backupMissing", 53, false},
        LateEndCase{"MworkShutBackupDiffers", false, true, "differs", false, "backupDiffers", 61,
                    false},
        LateEndCase{"MworkShutBackupMatches", false, true, "matches", false, "", 0, false},
        LateEndCase{"MworkShutBackupMatchesDatabaseShut", false, true, "matches", true,
                    "databaseNotWritable", 75, false},
        LateEndCase{"BackupADirectory", false, false, "directory", false, "backupUnreadable", 75,
                    false},
        LateEndCase{"DatabaseShut", false, false, "none", true, "databaseNotWritable", 75, true},
        // An outside interpreter may write into a FAREA.002 the user may write: only both ways
        // shut, or a directory, is foreseen.
        LateEndCase{"ComspecMworkShutNoBackup", true, true, "none", false, "backupMissing", 53,
                    false},
        LateEndCase{"ComspecMworkShutBackupWritable", true, true, "writable", false, "", 0, true},
        LateEndCase{"ComspecMworkShutBackupShut", true, true, "differs", false, "backupDiffers", 61,
                    false},
        LateEndCase{"ComspecBackupADirectory", true, false, "directory", false, "backupUnreadable",
                    75, false},
        LateEndCase{"ComspecDatabaseShut", true, false, "none", true, "databaseNotWritable", 75,
                    true}),
    case_names::nameOf<LateEndCase>);

}  // namespace
}  // namespace cdmark::farea_test
