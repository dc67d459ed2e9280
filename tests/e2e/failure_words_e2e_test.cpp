// The words the real program writes on standard error after a failure, on boards laid to show
// each cause apart: the code and location as the report gives them, and words that name what
// really happened, with every byte of a typed path that is not printable escaped.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/board_files.h"
#include "e2e/board_runs.h"
#include "e2e/cdmark_run.h"
#include "support/case_names.h"
#include "support/scoped_temp_dir.h"

namespace cdmark::e2e {
namespace {

namespace fs = std::filesystem;

constexpr std::int16_t kCd = 7;

std::vector<AreaBytes> twoAreas() {
  return {areaBytes(1, kFlagBit1, 0), areaBytes(2, kFlagBit1 | kOfflineFlag, 3)};
}

struct WordsCase {
  const char* name;
  std::string baseName;  // the base path as typed, relative to the run's directory
  void (*lay)(const Board&, const fs::path& directory);
  int status;
  std::string standardError;
  bool backedUp = false;  // the run made FAREA.002
};

void PrintTo(const WordsCase& c, std::ostream* out) { *out << c.name; }

void nothing(const Board& board, const fs::path&) { fs::remove_all(board.base() / "MWORK"); }

void databaseADirectory(const Board& board, const fs::path&) {
  fs::create_directory(board.database());
}

void databaseALinkLoop(const Board& board, const fs::path&) {
  fs::create_symlink("FAREA.DAT", board.database());
}

void caseTwins(const Board& board, const fs::path&) {
  const std::string bytes = joined(twoAreas());
  for (const char* name : {"farea.dat", "Farea.Dat"}) {
    std::ofstream(board.base() / "MWORK" / name, std::ios::binary) << bytes;
  }
}

void backupALinkToTheDatabase(const Board& board, const fs::path&) {
  board.lay(twoAreas());
  fs::create_symlink("FAREA.DAT", board.backup());
}

void twoAreasLaid(const Board& board, const fs::path&) { board.lay(twoAreas()); }

void databaseALinkToNothing(const Board& board, const fs::path&) {
  fs::create_symlink("ELSEWHERE.DAT", board.database());
}

const std::vector<WordsCase>& wordsCases() {
  static const std::vector<WordsCase> cases = {
      {"ControlBytesOfThePathAreEscaped", "x\x1B]0;pwn\a\nfake", nothing, 76,
       "cdmark: path not found: x\\e]0;pwn\\a\\nfake/MWORK (Error 76 at pgm-ctr: 203)\n"},
      {"DatabaseThatIsADirectory", "BOARD", databaseADirectory, 75,
       "cdmark: is a directory: BOARD/MWORK/FAREA.DAT (Error 75 at pgm-ctr: 203)\n"},
      {"DatabaseThatIsASymbolicLinkLoop", "BOARD", databaseALinkLoop, 76,
       "cdmark: symbolic link loop: BOARD/MWORK/FAREA.DAT (Error 76 at pgm-ctr: 203)\n"},
      {"NamesThatDifferOnlyInCase", "BOARD", caseTwins, 75,
       "cdmark: names that differ only in case: BOARD/MWORK/FAREA.DAT (Error 75 at pgm-ctr: "
       "203)\n"},
      {"DatabaseThatIsALinkToNothing", "BOARD", databaseALinkToNothing, 75,
       "cdmark: symbolic link to nothing: BOARD/MWORK/FAREA.DAT (Error 75 at pgm-ctr: 202)\n"},
      {"BackupThatIsTheDatabase", "BOARD", backupALinkToTheDatabase, 75,
       "cdmark: FAREA.002 is FAREA.DAT itself: BOARD/MWORK/FAREA.002 (Error 75 at pgm-ctr: "
       "410)\n"},
      // The built-in COPY takes the names as built: a tab in the base path is copied through.
      {"TabInTheBasePathIsCopiedThrough", "B\tX", twoAreasLaid, 0, "", true},
  };
  return cases;
}

class FailureWordsE2eTest : public testing::TestWithParam<WordsCase> {};

TEST_P(FailureWordsE2eTest, NameTheRealCause) {
  const WordsCase& c = GetParam();
  const ScopedTempDir dir;
  const Board board(dir.path() / c.baseName);
  c.lay(board, dir.path());

  RunSetup setup;
  setup.arguments = {c.baseName, std::to_string(kCd)};
  setup.workingDirectory = dir.path();
  const FinishedRun run = runToEnd(setup);

  EXPECT_EQ(run.end, ProcessEnd::exitedWith(c.status)) << run;
  EXPECT_EQ(run.standardError, c.standardError) << run;
  if (fs::exists(board.base() / "MWORK")) {
    EXPECT_EQ(fs::exists(fs::symlink_status(board.backup())) && !fs::is_symlink(board.backup()),
              c.backedUp)
        << run;
  }
}

INSTANTIATE_TEST_SUITE_P(Boards, FailureWordsE2eTest, testing::ValuesIn(wordsCases()),
                         case_names::nameOf<WordsCase>);

// Another run holds the board: the words say so, not that a permission is missing.
TEST(FailureWordsRunE2eTest, ABoardHeldByAnotherRunIsInUse) {
  const ScopedTempDir dir;
  const Board board(dir.path() / "BOARD");
  board.lay(twoAreas());
  const int holder = ::open(board.database().c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);

  RunSetup setup;
  setup.arguments = {"BOARD", std::to_string(kCd)};
  setup.workingDirectory = dir.path();
  const FinishedRun run = runToEnd(setup);
  ::close(holder);

  EXPECT_EQ(run.end, ProcessEnd::exitedWith(70)) << run;
  EXPECT_EQ(run.standardError,
            "cdmark: in use by another cdmark run: BOARD/MWORK/FAREA.DAT (Error 70 at pgm-ctr: "
            "220)\n")
      << run;
}

// An outside interpreter whose copy leaves a FAREA.002 that does not match: the words say so,
// whatever the code's own words (disk full) would say.
TEST(FailureWordsRunE2eTest, ABackupThatDoesNotMatchIsNamed) {
  const ScopedTempDir dir;
  const Board board(dir.path() / "BOARD");
  board.lay(twoAreas());
  writeShellScript(dir.path() / "interpreter", "echo torn > BOARD/MWORK/FAREA.002\n");

  RunSetup setup;
  setup.arguments = {"BOARD", std::to_string(kCd)};
  setup.workingDirectory = dir.path();
  setup.setEnvironment["COMSPEC"] = (dir.path() / "interpreter").string();
  const FinishedRun run = runToEnd(setup);

  EXPECT_EQ(run.end, ProcessEnd::exitedWith(61)) << run;
  EXPECT_EQ(run.standardError,
            "cdmark: FAREA.002 does not match FAREA.DAT after the copy: BOARD/MWORK/FAREA.002 "
            "(Error 61 at pgm-ctr: 403)\n")
      << run;
  EXPECT_EQ(differencesBetween(board.areas(), twoAreas()), std::vector<std::string>{});
}

}  // namespace
}  // namespace cdmark::e2e
