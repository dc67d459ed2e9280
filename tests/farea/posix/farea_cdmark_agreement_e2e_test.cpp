// farea plan and farea diff against what the real cdmark then does: the plan is taken, cdmark
// runs in a pseudo-terminal as an operator runs it (answering the question when it asks), and
// the records it changed, and the diff afterwards, must be exactly the ones the plan named.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "e2e/board_files.h"
#include "e2e/cdmark_run.h"
#include "failure/exit_status.h"
#include "farea/farea_board.h"
#include "farea/json_value.h"

namespace cdmark::farea_test {
namespace {

constexpr std::size_t kRecordSize = oracle::kRecordBytes;
// The CD number every run here is given. The first test's warning text spells it out as 7, so the
// two have to change together.
constexpr std::int16_t kCd = 7;

struct AgreementCase {
  const char* name;
  std::vector<AreaRecord> areas;
  const char* answer;  // typed when cdmark asks
};

void PrintTo(const AgreementCase& c, std::ostream* out) { *out << c.name; }

// Eight areas, of which 1, 4 and 8 are given kFlagBit1 without kOfflineFlag. With cdInUse, areas
// 4, 5 and 6 already hold kCd: one eligible, one offline, one without the bit. Otherwise no area
// holds it, so cdmark has nothing to ask about.
std::vector<AreaRecord> mixedBoard(bool cdInUse) {
  return {
      boardArea("Eligible", kFlagBit1, 0),
      boardArea("Offline on 3", kFlagBit1 | kOfflineFlag, 3),
      boardArea("No bit", 0x00, 0),
      boardArea("Eligible on 7", kFlagBit1 | 0x31, cdInUse ? kCd : 2),
      boardArea("Offline on 7", kFlagBit1 | kOfflineFlag, cdInUse ? kCd : 5),
      boardArea("No bit on 7", 0xF5, cdInUse ? kCd : 0),
      boardArea("Offline, no bit", kOfflineFlag, 1),
      boardArea("Eligible too", kFlagBit1 | 0x80, -3),
  };
}

// An answer ends in \r, the byte the Enter key sends. The case whose CD is not in use has an empty
// one, since no question is expected.
const std::vector<AgreementCase>& agreementCases() {
  static const std::vector<AgreementCase> cases = {
      {"CdInUseAndTheAnswerIsYes", mixedBoard(true), "y\r"},
      {"CdNotInUse", mixedBoard(false), ""},
      {"CdInUseAndTheAnswerIsNo", mixedBoard(true), "n\r"},
  };
  return cases;
}

// A set, so the order in which farea lists areas does not affect the comparisons, and a repeated
// number counts once.
std::set<std::int64_t> numbersOf(const JsonValue& array) {
  std::set<std::int64_t> numbers;
  for (const JsonValue& value : array.array()) numbers.insert(value.number());
  return numbers;
}

// n counts from 1, as farea's area numbers do: area 1 starts at byte 0, area 4 at 3 * kRecordSize.
// n must not be 0, because n - 1 would wrap around.
std::string recordOf(const std::string& file, std::size_t n) {
  return file.substr((n - 1) * kRecordSize, kRecordSize);
}

std::int16_t offlineCdIn(const std::string& record) {
  return oracle::offlineCdOf(oracle::bytesOf(record));
}

// SetUp writes the board, takes the plan and keeps the database bytes, all before cdmark runs; a
// test then calls runCdmark() once and compares the outcome with plan and before. If the plan
// fails, the assertion in SetUp keeps the test body from running.
class FareaAgreesWithCdmarkE2eTest : public ::testing::TestWithParam<AgreementCase> {
 protected:
  void SetUp() override {
    board.writeDatabase(GetParam().areas);
    const FareaResult result = runFareaWords({"plan", board.base(), std::to_string(kCd), "--json"});
    ASSERT_EQ(result.status, 0) << result.err;
    plan = parseJson(result.out);
    before = board.databaseBytes();
  }

  // cdmark as an operator runs it, answering only when it asks.
  e2e::FinishedRun runCdmark() {
    e2e::RunSetup setup;
    setup.arguments = {board.base(), std::to_string(kCd)};
    e2e::CdmarkRun run(setup);
    // The plan decides whether a question is awaited. The answer goes out only after the wait, so
    // it is not typed ahead of the question.
    if (plan["cdInUse"].boolean()) {
      EXPECT_TRUE(run.session().waitForText("Continue [Y/N]?")) << run.session().screenText();
      run.session().send(GetParam().answer);
    }
    return run.finish();
  }

  int expectedStatus() const {
    return answeredYes() ? exit_status::success : exit_status::declinedAnswer;
  }
  // A run without a question goes ahead just like one answered yes. cdInUse is tested first, so
  // the empty answer of the case without a question is never looked at.
  bool answeredYes() const { return !plan["cdInUse"].boolean() || GetParam().answer[0] == 'y'; }

  TestBoard board;
  JsonValue plan;
  std::string before;
};

// Compares raw records instead of relying on farea to read them back. Each record that differs is
// held against the old one put through oracle::markOnCd, and the numbers of the differing records
// against the plan.
TEST_P(FareaAgreesWithCdmarkE2eTest, CdmarkChangesExactlyThePlannedAreasInTheirTwoFields) {
  const e2e::FinishedRun run = runCdmark();
  ASSERT_EQ(run.end, e2e::ProcessEnd::exitedWith(expectedStatus())) << run;
  const bool warned = run.row(3) == "Offline CD # 7 Already Exists!";
  EXPECT_EQ(warned, plan["cdInUse"].boolean()) << run;

  const std::string after = board.databaseBytes();
  ASSERT_EQ(after.size(), before.size());
  // The plan is taken without the answer, so a no makes the expected set empty here, whatever
  // wouldMark lists.
  const std::set<std::int64_t> planned =
      answeredYes() ? numbersOf(plan["wouldMark"]) : std::set<std::int64_t>{};
  std::set<std::int64_t> changed;
  for (std::size_t n = 1; n <= before.size() / kRecordSize; ++n) {
    std::string expected = recordOf(before, n);
    // A planned area that stayed as it was is skipped here and caught by the comparison of the two
    // sets after the loop.
    if (recordOf(after, n) == expected) continue;
    changed.insert(static_cast<std::int64_t>(n));
    // Marks the copy of the old record in place, so the next check covers the whole record and a
    // stray change in another field fails it.
    oracle::markOnCd(oracle::bytesOf(expected), kCd);
    EXPECT_EQ(recordOf(after, n), expected) << "area " << n << " changed beyond its two fields";
  }
  EXPECT_EQ(changed, planned) << run;
}

// Checks the run through farea diff: status 53 when the answer was no, otherwise status 1 and a
// list whose old values must match the bytes kept before the run.
TEST_P(FareaAgreesWithCdmarkE2eTest, DiffAfterTheRunListsTheMarkedAreasAndTheirTwoFields) {
  const e2e::FinishedRun run = runCdmark();
  ASSERT_EQ(run.end, e2e::ProcessEnd::exitedWith(expectedStatus())) << run;

  const FareaResult diff = runFareaWords({"diff", board.base(), "--json"});
  if (!answeredYes()) {
    EXPECT_EQ(diff.status, 53) << "a refused run makes no backup: " << diff.err;
    return;
  }
  ASSERT_EQ(diff.status, 1) << diff.err;
  const JsonValue differences = parseJson(diff.out);
  std::set<std::int64_t> listed;
  for (const JsonValue& area : differences["changed"].array()) {
    const std::int64_t n = area["area"].number();
    listed.insert(n);
    SCOPED_TRACE("area " + std::to_string(n));
    const std::int16_t oldCd = offlineCdIn(recordOf(before, static_cast<std::size_t>(n)));
    const JsonArray& changes = area["changes"].array();
    // An area that already held kCd changes in its flag alone: with the CD in use, area 4 (7
    // before) lists one change and area 1 (0 before) lists two. The count is asserted because the
    // vector indexes below are unchecked.
    ASSERT_EQ(changes.size(), oldCd == kCd ? 1u : 2u);
    EXPECT_EQ(changes[0]["field"].string(), "offlineFlag");
    EXPECT_EQ(changes[0]["before"].number(), 0);
    EXPECT_EQ(changes[0]["after"].number(), 1);
    if (oldCd != kCd) {
      EXPECT_EQ(changes[1]["field"].string(), "offlineCd");
      EXPECT_EQ(changes[1]["before"].number(), oldCd);
      EXPECT_EQ(changes[1]["after"].number(), kCd);
    }
  }
  EXPECT_EQ(listed, numbersOf(plan["wouldMark"]));
  EXPECT_TRUE(differences["onlyInDatabase"].array().empty());
  EXPECT_TRUE(differences["onlyInBackup"].array().empty());

  // And what the plan says now: every area it would have marked is offline on the CD.
  const FareaResult again = runFareaWords({"plan", board.base(), std::to_string(kCd), "--json"});
  EXPECT_TRUE(parseJson(again.out)["wouldMark"].array().empty()) << again.out;
}

// The case name becomes part of the test's name, where GoogleTest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Runs, FareaAgreesWithCdmarkE2eTest, ::testing::ValuesIn(agreementCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Boards cdmark refuses: the plan names the refusal, and a real run ends with the plan's exit
// status, the database as it was, no FAREA.002 and no interpreter started.
struct RefusedCase {
  const char* name;
  const char* baseName;
  // Fills the board. The fixture's constructor calls it, so the board is complete before either
  // program sees it.
  void (*lay)(TestBoard&);
  bool comspecSet;
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

class FareaForeseesRefusalE2eTest : public ::testing::TestWithParam<RefusedCase> {
 protected:
  FareaForeseesRefusalE2eTest() : board(GetParam().baseName) { GetParam().lay(board); }

  // An interpreter that leaves a mark when it runs at all.
  e2e::RunSetup cdmarkSetup() {
    e2e::RunSetup setup;
    setup.arguments = {board.base(), std::to_string(kCd)};
    if (GetParam().comspecSet) {
      // $0 is the script's own path, so running it leaves interpreter.ran in the board's root, the
      // file the test looks for.
      e2e::writeShellScript(board.root() / "interpreter", "touch \"$0.ran\"\n");
      setup.setEnvironment["COMSPEC"] = (board.root() / "interpreter").string();
    }
    return setup;
  }

  TestBoard board;
};

// The status the plan foresees: a command line farea rejects as cdmark does ends farea with
// cdmark's status; every later refusal is named in the plan.
int foreseenStatus(const FareaResult& planned) {
  // Returned before any parsing, since only a run that ends with 0 is taken to have put a plan on
  // standard output.
  if (planned.status != 0) return planned.status;
  const JsonValue plan = parseJson(planned.out);
  EXPECT_TRUE(plan["refused"].boolean()) << planned.out;
  return static_cast<int>(plan["refusal"]["exitStatus"].number());
}

TEST_P(FareaForeseesRefusalE2eTest, CdmarkEndsAsThePlanSaysAndChangesNothing) {
  // Passes the same COMSPEC choice that cdmarkSetup() makes for the run, so both programs are
  // asked about the same situation.
  const FareaResult planned = runFareaWords({"plan", board.base(), std::to_string(kCd), "--json"},
                                            true, GetParam().comspecSet);
  const int expectedStatus = foreseenStatus(planned);
  // A missing database counts as empty, so a run that leaves a new empty file also passes the
  // comparison below.
  const std::string before = std::filesystem::exists(board.database()) ? board.databaseBytes() : "";
  // symlink_status looks at the link itself, so a backup that is a symbolic link counts as present
  // whatever its target is.
  const bool backupBefore =
      std::filesystem::exists(std::filesystem::symlink_status(board.backup()));

  const e2e::FinishedRun run = e2e::runToEnd(cdmarkSetup());
  EXPECT_EQ(run.end, e2e::ProcessEnd::exitedWith(expectedStatus)) << run << planned.err;
  if (std::filesystem::exists(board.database())) {
    EXPECT_EQ(board.databaseBytes(), before);
  }
  // No backup made, and one that was there (a link to the database) left as it was.
  EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(board.backup())), backupBefore);
  EXPECT_FALSE(std::filesystem::exists(board.root() / "interpreter.ran"));
}

INSTANTIATE_TEST_SUITE_P(
    Boards, FareaForeseesRefusalE2eTest,
    ::testing::Values(RefusedCase{"BlankInTheBasePath", "BO ARD", refused_boards::twoAreas, false},
                      RefusedCase{"CaseTwins", "BOARD", refused_boards::caseTwins, false},
                      RefusedCase{"BackupASymbolicLinkToTheDatabase", "BOARD",
                                  refused_boards::backupSymbolicLink, false},
                      RefusedCase{"BackupAHardLinkToTheDatabase", "BOARD",
                                  refused_boards::backupHardLink, false},
                      RefusedCase{"TooManyAreas", "BOARD", refused_boards::tooManyAreas, false},
                      RefusedCase{"CopyCommandTooLongForComspec", refused_boards::kLongName,
                                  refused_boards::twoAreas, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The MWORK directory is there but FAREA.DAT is not. The plan reports the missing file without a
// refusal, and the run must then exit with 0, leave a database of zero bytes and show no area
// being processed.
TEST(FareaForeseesMissingDatabaseE2eTest, CdmarkCreatesAnEmptyDatabaseAndMarksNothing) {
  TestBoard board;
  std::filesystem::create_directories(board.mwork());
  const JsonValue plan =
      parseJson(runFareaWords({"plan", board.base(), std::to_string(kCd), "--json"}).out);
  ASSERT_TRUE(plan["databaseMissing"].boolean());
  ASSERT_FALSE(plan["refused"].boolean());

  e2e::RunSetup setup;
  setup.arguments = {board.base(), std::to_string(kCd)};
  const e2e::FinishedRun run = e2e::runToEnd(setup);
  EXPECT_EQ(run.end, e2e::ProcessEnd::exitedWith(0)) << run;
  ASSERT_TRUE(std::filesystem::exists(board.database()));
  EXPECT_EQ(std::filesystem::file_size(board.database()), 0u);
  for (const std::string& row : run.rows)
    EXPECT_EQ(row.find("Processing File Area"), std::string::npos) << run;
}

// The same start with a long base name and COMSPEC set. The run must end with the refusal's status
// and still leave the empty FAREA.DAT, which places the refusal after the file is made and before
// the interpreter starts.
TEST(FareaForeseesMissingDatabaseE2eTest, WithComspecALongBaseIsRefusedOnceTheEmptyFileIsMade) {
  TestBoard board(refused_boards::kLongName);
  std::filesystem::create_directories(board.mwork());
  const JsonValue plan = parseJson(
      runFareaWords({"plan", board.base(), std::to_string(kCd), "--json"}, true, true).out);
  ASSERT_TRUE(plan["databaseMissing"].boolean());
  ASSERT_TRUE(plan["refused"].boolean());

  e2e::RunSetup setup;
  setup.arguments = {board.base(), std::to_string(kCd)};
  e2e::writeShellScript(board.root() / "interpreter", "touch \"$0.ran\"\n");
  setup.setEnvironment["COMSPEC"] = (board.root() / "interpreter").string();
  const e2e::FinishedRun run = e2e::runToEnd(setup);
  EXPECT_EQ(run.end,
            e2e::ProcessEnd::exitedWith(static_cast<int>(plan["refusal"]["exitStatus"].number())))
      << run;
  ASSERT_TRUE(std::filesystem::exists(board.database()));
  EXPECT_EQ(std::filesystem::file_size(board.database()), 0u);
  EXPECT_FALSE(std::filesystem::exists(board.root() / "interpreter.ran"));
}

}  // namespace
}  // namespace cdmark::farea_test
