// The refusals farea foresees, each from the marking rule cdmark applies, with the exit status
// the run would end with and the words that say why.

#include "farea/board_refusal.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "host/interpreter_traits.h"
#include "support/case_names.h"

namespace cdmark::farea {
namespace {

// The first four fields after the name are what boardRefusal is asked, the rest what it should
// answer. A reason of std::nullopt means the board is accepted; exitStatus and words are then not
// looked at, because the test returns before them.
struct BoardCase {
  const char* what;
  std::string basePath;
  std::int64_t areaCount;
  bool comspecSet;
  bool backupIsDatabase;
  std::optional<RefusalReason> reason;
  int exitStatus;
  const char* words;  // part of the description
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
// BoardCase. A failure then shows the case's name.
void PrintTo(const BoardCase& c, std::ostream* out) { *out << c.what; }

class BoardRefusalTest : public ::testing::TestWithParam<BoardCase> {};

TEST_P(BoardRefusalTest, FollowsTheRulesInTheOrderOfTheRun) {
  const std::optional<Refusal> found =
      boardRefusal(GetParam().basePath, GetParam().areaCount, GetParam().comspecSet,
                   GetParam().backupIsDatabase);
  // Where the system sets COMSPEC for every program (Windows), its being set refuses nothing:
  // the built-in COPY takes what the interpreter could not.
  if (host::kSystemSetsComspec && GetParam().comspecSet) {
    // Asks again with only comspecSet changed to false. The row "syntax with COMSPEC" is thereby
    // held to the answer of "syntax without COMSPEC", which is no refusal.
    const std::optional<Refusal> without =
        boardRefusal(GetParam().basePath, GetParam().areaCount, false, GetParam().backupIsDatabase);
    ASSERT_EQ(found.has_value(), without.has_value());
    if (found) {
      EXPECT_EQ(found->reason, without->reason);
    }
    // The row's own reason is left unchecked here, since it describes a system where a set COMSPEC
    // can refuse a board.
    return;
  }
  // This has to be an ASSERT: once it passes and found holds a value, reason holds one too, and
  // both can be dereferenced below.
  ASSERT_EQ(found.has_value(), GetParam().reason.has_value());
  if (!found) return;
  EXPECT_EQ(found->reason, *GetParam().reason);
  EXPECT_EQ(found->exitStatus, GetParam().exitStatus);
  // Only a part of the description is compared, so a row names the words that matter to it and the
  // rest may be reworded.
  EXPECT_NE(describeRefusal(*found).find(GetParam().words), std::string::npos)
      << describeRefusal(*found);
}

// Several rows sit on a limit or hold two causes at once. 32767 areas pass and 32768 do not; 44
// characters of base path are one more than the copy command has room for. "blank before the
// count" also has 40000 areas, and "COMSPEC refusal first" also has a backup that is the database,
// so these two rows fix which cause is reported when both apply.
INSTANTIATE_TEST_SUITE_P(
    Boards, BoardRefusalTest,
    ::testing::Values(
        BoardCase{"plain board", "C:\\BBS", 10, true, false, std::nullopt, 0, ""},
        BoardCase{"blank", "C:\\B BS", 10, true, false, RefusalReason::blankInBasePath, 2,
                  "Invalid command line parameter!"},
        BoardCase{"blank before the count", "C:\\B BS", 40000, false, false,
                  RefusalReason::blankInBasePath, 2, "holds a blank"},
        BoardCase{"32767 areas", "C:\\BBS", 32767, false, false, std::nullopt, 0, ""},
        BoardCase{"32768 areas", "C:\\BBS", 32768, false, false, RefusalReason::tooManyAreas, 6,
                  "Error 6 before reading an area"},
        BoardCase{"syntax without COMSPEC", "C:\\B&S", 10, false, false, std::nullopt, 0, ""},
        BoardCase{"syntax with COMSPEC", "C:\\B&S", 10, true, false,
                  RefusalReason::interpreterSyntax, 64, "Error 64 before the backup"},
        BoardCase{"control byte with COMSPEC", "C:\\B\tS", 10, true, false,
                  RefusalReason::controlByte, 64, "control byte"},
        BoardCase{"long base with COMSPEC", std::string(44, 'B'), 10, true, false,
                  RefusalReason::copyCommandTooLong, 64, "124 characters"},
        BoardCase{"backup is the database", "C:\\BBS", 10, false, true,
                  RefusalReason::backupIsTheDatabase, 75, "FAREA.002 is FAREA.DAT itself"},
        BoardCase{"COMSPEC refusal first", "C:\\B&S", 10, true, true,
                  RefusalReason::interpreterSyntax, 64, "syntax"},
        BoardCase{"long base without COMSPEC", std::string(44, 'B'), 10, false, false, std::nullopt,
                  0, ""}),
    case_names::whatOf<BoardCase>);

// openingRefusal is given the error number met on opening the database, and answers only when a
// real run would stop on it.
TEST(OpeningRefusalTest, OnlyAFileCdmarkCannotReachIsForeseen) {
  const std::optional<Refusal> twins = openingRefusal(75);
  ASSERT_TRUE(twins.has_value());
  EXPECT_EQ(twins->reason, RefusalReason::nameNotReachable);
  EXPECT_EQ(twins->exitStatus, 75);
  EXPECT_FALSE(openingRefusal(53).has_value());  // missing: cdmark creates it
  EXPECT_FALSE(openingRefusal(76).has_value());  // farea reports a missing MWORK itself
}

// The host's cause is named apart in the refusal's words; without one, every cause is listed.
TEST(OpeningRefusalTest, TheWordsNameTheCauseTheHostGave) {
  // Dereferences the optional without a check, which relies on error 75 giving a refusal whatever
  // the cause.
  const auto words = [](FailureCause cause) { return describeRefusal(*openingRefusal(75, cause)); };
  EXPECT_NE(words(FailureCause::caseTwins).find("differs from the one given only in case"),
            std::string::npos);
  EXPECT_NE(words(FailureCause::isDirectory).find("FAREA.DAT is a directory"), std::string::npos);
  EXPECT_NE(words(FailureCause::permissionDenied).find("may not open, read or write FAREA.DAT"),
            std::string::npos);
  EXPECT_NE(words(FailureCause::unnamed).find("access is denied, or two names differ only in case"),
            std::string::npos);
}

// Here the database is missing and cannot be made, so the run ends before it reads an area. That
// is why metAtTheBackup must be false. The whole sentence is compared, so a change to its wording
// has to be made here as well.
TEST(OpeningRefusalTest, AMissingDatabaseThatMworkTakesNoFileForIsRefused) {
  const Refusal refusal = creationRefusal(FailureCause::permissionDenied);
  EXPECT_EQ(refusal.reason, RefusalReason::databaseNotCreatable);
  EXPECT_EQ(refusal.exitStatus, 75);
  EXPECT_FALSE(metAtTheBackup(refusal.reason));
  EXPECT_EQ(describeRefusal(refusal),
            "cdmark would stop with Error 75 before reading an area: FAREA.DAT does not exist, and "
            "cdmark cannot make it in MWORK (permission denied), and exit with status 75");
}

}  // namespace
}  // namespace cdmark::farea
