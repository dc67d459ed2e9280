// The refusals farea foresees, each from the marking rule cdmark applies, with the exit status
// the run would end with and the words that say why.

#include "farea/board_refusal.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/interpreter_traits.h"
#include "support/case_names.h"

namespace cdmark::farea {
namespace {

struct BoardCase {
  const char* what = "";
  std::string basePath = "C:\\BBS";
  std::int64_t areaCount = 10;
  bool comspecSet = false;
  bool backupIsDatabase = false;
  std::optional<RefusalReason> reason = std::nullopt;  // none: the board is not refused
  int exitStatus = 0;
  const char* words = "";  // part of the description
};

void PrintTo(const BoardCase& c, std::ostream* out) { *out << c.what; }

class BoardRefusalTest : public ::testing::TestWithParam<BoardCase> {};

TEST_P(BoardRefusalTest, FollowsTheRulesInTheOrderOfTheRun) {
  const std::optional<Refusal> found =
      boardRefusal(GetParam().basePath, GetParam().areaCount, GetParam().comspecSet,
                   GetParam().backupIsDatabase);
  // Where the system sets COMSPEC for every program (Windows), its being set refuses nothing:
  // the built-in COPY takes what the interpreter could not.
  if (host::kSystemSetsComspec && GetParam().comspecSet) {
    const std::optional<Refusal> without =
        boardRefusal(GetParam().basePath, GetParam().areaCount, false, GetParam().backupIsDatabase);
    ASSERT_EQ(found.has_value(), without.has_value());
    if (found) {
      EXPECT_EQ(found->reason, without->reason);
    }
    return;
  }
  ASSERT_EQ(found.has_value(), GetParam().reason.has_value());
  if (!found) return;
  EXPECT_EQ(found->reason, *GetParam().reason);
  EXPECT_EQ(found->exitStatus, GetParam().exitStatus);
  EXPECT_NE(describeRefusal(*found).find(GetParam().words), std::string::npos)
      << describeRefusal(*found);
}

std::vector<BoardCase> boardCases() {
  return {
      {.what = "plain board", .comspecSet = true},
      {.what = "blank",
       .basePath = "C:\\B BS",
       .comspecSet = true,
       .reason = RefusalReason::blankInBasePath,
       .exitStatus = 2,
       .words = "Invalid command line parameter!"},
      {.what = "blank before the count",
       .basePath = "C:\\B BS",
       .areaCount = 40000,
       .reason = RefusalReason::blankInBasePath,
       .exitStatus = 2,
       .words = "holds a blank"},
      {.what = "32767 areas", .areaCount = 32767},
      {.what = "32768 areas",
       .areaCount = 32768,
       .reason = RefusalReason::tooManyAreas,
       .exitStatus = 6,
       .words = "Error 6 before reading an area"},
      {.what = "syntax without COMSPEC", .basePath = "C:\\B&S"},
      {.what = "syntax with COMSPEC",
       .basePath = "C:\\B&S",
       .comspecSet = true,
       .reason = RefusalReason::interpreterSyntax,
       .exitStatus = 64,
       .words = "Error 64 before the backup"},
      {.what = "control byte with COMSPEC",
       .basePath = "C:\\B\tS",
       .comspecSet = true,
       .reason = RefusalReason::controlByte,
       .exitStatus = 64,
       .words = "control byte"},
      {.what = "long base with COMSPEC",
       .basePath = std::string(44, 'B'),
       .comspecSet = true,
       .reason = RefusalReason::copyCommandTooLong,
       .exitStatus = 64,
       .words = "124 characters"},
      {.what = "backup is the database",
       .backupIsDatabase = true,
       .reason = RefusalReason::backupIsTheDatabase,
       .exitStatus = 75,
       .words = "FAREA.002 is FAREA.DAT itself"},
      {.what = "COMSPEC refusal first",
       .basePath = "C:\\B&S",
       .comspecSet = true,
       .backupIsDatabase = true,
       .reason = RefusalReason::interpreterSyntax,
       .exitStatus = 64,
       .words = "syntax"},
      {.what = "long base without COMSPEC", .basePath = std::string(44, 'B')},
  };
}

INSTANTIATE_TEST_SUITE_P(Boards, BoardRefusalTest, ::testing::ValuesIn(boardCases()),
                         case_names::whatOf<BoardCase>);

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
  const auto words = [](FailureCause cause) { return describeRefusal(*openingRefusal(75, cause)); };
  EXPECT_NE(words(FailureCause::caseTwins).find("differs from the one given only in case"),
            std::string::npos);
  EXPECT_NE(words(FailureCause::isDirectory).find("FAREA.DAT is a directory"), std::string::npos);
  EXPECT_NE(words(FailureCause::permissionDenied).find("may not open, read or write FAREA.DAT"),
            std::string::npos);
  EXPECT_NE(words(FailureCause::unnamed).find("access is denied, or two names differ only in case"),
            std::string::npos);
}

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
