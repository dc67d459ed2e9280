// The real program on file systems that refuse for real, each mounted in a mount namespace of
// the test's own: a tmpfs too small for the backup (ENOSPC), the board's directory bound
// read-only (EROFS), and FAREA.DAT alone bound read-only. Where this host does not let the
// test make a mount namespace, the tests are skipped with a message.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "failure/failure_locations.h"
#include "hardening/real_runs.h"
#include "support/scoped_temp_dir.h"

namespace cdmark::hardening {
namespace {

// Sixteen pages: room for the database and an earlier backup, not for a copy of the database.
constexpr char kSmallTmpfs[] = "size=64k";
constexpr int kEligibleAreas = 10;

std::optional<std::string> unshareProgram() {
  for (const char* path : {"/usr/bin/unshare", "/bin/unshare"}) {
    if (std::filesystem::exists(path)) return std::string(path);
  }
  return std::nullopt;
}

// The unshare command that gives a mount namespace here: as root plainly, else as root of a
// user namespace of one's own; nothing where neither may mount.
std::optional<std::vector<std::string>> mountNamespace() {
  const std::optional<std::string> unshare = unshareProgram();
  if (!unshare) return std::nullopt;
  const ScopedTempDir probe;
  for (const std::vector<std::string>& flags :
       {std::vector<std::string>{"-m"}, std::vector<std::string>{"-r", "-m"}}) {
    std::string command = *unshare;
    for (const std::string& flag : flags) command += " " + flag;
    command += " /bin/sh -c 'mount -t tmpfs -o size=4k cdmark-probe \"$0\"' '" +
               probe.path().string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) == 0) {
      std::vector<std::string> argv = {*unshare};
      argv.insert(argv.end(), flags.begin(), flags.end());
      return argv;
    }
  }
  return std::nullopt;
}

BoardBefore eligibleBoard(std::optional<Bytes> earlierBackup) {
  std::vector<Bytes> records;
  for (int i = 1; i <= kEligibleAreas; ++i) {
    records.push_back(areaRecord(static_cast<std::uint16_t>(i), kFlagBit1, 0));
  }
  return {joined(records), std::move(earlierBackup)};
}

bool screenShows(const e2e::FinishedRun& run, const std::string& text) {
  for (const std::string& row : run.rows) {
    if (row.find(text) != std::string::npos) return true;
  }
  return false;
}

class MountedFaultE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists("/usr/bin/mount") && !std::filesystem::exists("/bin/mount")) {
      GTEST_SKIP() << "mount is not installed (Debian: mount)";
    }
    namespaceCommand_ = mountNamespace();
    if (!namespaceCommand_) {
      GTEST_SKIP() << "no mount namespace may be made here (unshare -m, or -r -m, refused)";
    }
  }

  // `script` run by /bin/sh in a fresh mount namespace, with `arguments` as $1, $2, ...
  e2e::FinishedRun runInNamespace(const std::string& script,
                                  const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = *namespaceCommand_;
    for (const std::string& word :
         {std::string("/bin/sh"), std::string("-c"), script, std::string("cdmark-mounted")}) {
      argv.push_back(word);
    }
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return runWrappedInPty(std::move(argv));
  }

  // The run must end with the report `code` at `location`, as its exit status too, with the
  // board whole and the terminal given back.
  static void expectEnd(const e2e::FinishedRun& run, const BoardAfter& after, int code,
                        FailureLocation location) {
    for (const std::string& problem : after.lost) ADD_FAILURE() << problem << "\n" << run;
    const std::optional<Report> report = reportOf(run);
    ASSERT_TRUE(report) << run;
    EXPECT_EQ(report->code, code) << run;
    EXPECT_EQ(report->location, static_cast<unsigned>(location)) << run;
    EXPECT_EQ(run.end, e2e::ProcessEnd::exitedWith(code)) << run;
    EXPECT_EQ(run.modeAtEnd, run.modeAtStart);
    std::cout << ::testing::UnitTest::GetInstance()->current_test_info()->name() << ": Error "
              << report->code << " at pgm-ctr: " << report->location << ", "
              << after.database.markedRecords << " areas marked\n";
  }

  ScopedTempDir scratch_;

 private:
  std::optional<std::vector<std::string>> namespaceCommand_;
};

// The board is copied into the small tmpfs, run there, and copied back out for judging before
// the namespace, and the tmpfs with it, goes away.
constexpr char kRunOnSmallTmpfs[] = R"(set -e
mount -t tmpfs -o "$1" cdmark-full "$2"
cp -R "$3/board" "$2/"
status=0
"$4" "$2/board" 7 || status=$?
cp -R "$2/board" "$5/"
exit $status)";

class SmallTmpfsE2eTest : public MountedFaultE2eTest {
 protected:
  // `before` laid out, copied onto the small tmpfs, run there with CD 7, and judged as it was
  // copied back.
  std::pair<e2e::FinishedRun, BoardAfter> runOnSmallTmpfs(const BoardBefore& before) {
    std::filesystem::create_directories(scratch_.path() / "source");
    const RealBoard source(scratch_.path() / "source", before);
    std::filesystem::create_directories(scratch_.path() / "mounted");
    std::filesystem::create_directories(scratch_.path() / "after");
    e2e::FinishedRun run =
        runInNamespace(kRunOnSmallTmpfs,
                       {kSmallTmpfs, (scratch_.path() / "mounted").string(), source.root().string(),
                        CDMARK_BINARY, (scratch_.path() / "after").string()});
    return {std::move(run), judgeBoard(RealBoard(scratch_.path() / "after"), before)};
  }
};

// The copy's own "0 file(s) copied." ends the run, with the disk full's code.
TEST_F(SmallTmpfsE2eTest, BackupThatDoesNotFitLeavesNoFarea002AndEndsWith61) {
  const BoardBefore before = eligibleBoard(std::nullopt);
  const auto [run, after] = runOnSmallTmpfs(before);
  EXPECT_TRUE(screenShows(run, "Insufficient disk space")) << run;
  expectEnd(run, after, 61, FailureLocation::builtinCopyTarget);
  EXPECT_EQ(after.database.markedRecords, 0);
}

TEST_F(SmallTmpfsE2eTest, BackupThatDoesNotFitKeepsTheEarlierOneAndEndsWith61) {
  const BoardBefore before = eligibleBoard(areaRecord(99, kFlagBit1, 0));
  const auto [run, after] = runOnSmallTmpfs(before);
  EXPECT_TRUE(screenShows(run, "Insufficient disk space")) << run;
  expectEnd(run, after, 61, FailureLocation::builtinCopyTarget);
}

// The bind mount lies over `$1` only; the program runs under it.
constexpr char kRunUnderReadOnlyBind[] = R"(set -e
mount --bind "$1" "$1"
mount -o remount,ro,bind "$1"
exec "$2" "$3" 7)";

// EROFS is DOS's write-protected disk: 70, at the copy that met it.
TEST_F(MountedFaultE2eTest, ReadOnlyBoardDirectoryMakesNoBackupAndEndsWith70) {
  const BoardBefore before = eligibleBoard(areaRecord(99, kFlagBit1, 0));
  const RealBoard board(scratch_.path(), before);
  const e2e::FinishedRun run = runInNamespace(
      kRunUnderReadOnlyBind, {scratch_.path().string(), CDMARK_BINARY, board.basePath()});
  const BoardAfter after = judgeBoard(board, before);
  EXPECT_TRUE(screenShows(run, "Write protect error")) << run;
  expectEnd(run, after, 70, FailureLocation::builtinCopyTarget);
}

TEST_F(MountedFaultE2eTest, ReadOnlyDatabaseIsBackedUpThenItsFirstWriteEndsWith75) {
  const BoardBefore before = eligibleBoard(std::nullopt);
  const RealBoard board(scratch_.path(), before);
  const e2e::FinishedRun run = runInNamespace(
      kRunUnderReadOnlyBind,
      {(board.workDirectory() / "FAREA.DAT").string(), CDMARK_BINARY, board.basePath()});
  const BoardAfter after = judgeBoard(board, before);
  expectEnd(run, after, 75, FailureLocation::writeTransfer);
  EXPECT_EQ(board.backup(), before.database);
  EXPECT_EQ(after.database.markedRecords, 0);
}

}  // namespace
}  // namespace cdmark::hardening
