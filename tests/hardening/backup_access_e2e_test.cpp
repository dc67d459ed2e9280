// Who may reach the backup: never more people than may reach the database. The real program
// runs as an unprivileged user (setpriv) over a database whose group that user is not in, and
// as root over a database of another user; the backup's owner, group and bits are read back.

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/cdmark_run.h"
#include "hardening/real_board.h"
#include "hardening/real_runs.h"
#include "support/scoped_temp_dir.h"

namespace cdmark::hardening {
namespace {

namespace fs = std::filesystem;

constexpr char kSetpriv[] = "/usr/bin/setpriv";
constexpr uid_t kUnprivileged = 65534;  // nobody
constexpr gid_t kOwnGroup = 65534;      // nogroup, nobody's only group
constexpr gid_t kOtherGroup = 0;        // a group nobody is not in

struct AccessCase {
  const char* name;
  bool asRoot;
  uid_t databaseOwner;
  gid_t databaseGroup;
  mode_t databaseMode;
  uid_t backupOwner;
  gid_t backupGroup;
  mode_t backupMode;
};

void PrintTo(const AccessCase& c, std::ostream* out) { *out << c.name; }

class BackupAccessE2eTest : public ::testing::TestWithParam<AccessCase> {};

TEST_P(BackupAccessE2eTest, TheBackupIsNeverMoreOpenThanTheDatabase) {
  if (::geteuid() != 0) GTEST_SKIP() << "laying the owners out needs root";
  if (::access(kSetpriv, X_OK) != 0) GTEST_SKIP() << "setpriv is not installed";
  const AccessCase& c = GetParam();
  const ScopedTempDir scratch;
  const RealBoard board(scratch.path(), {joined({areaRecord(5, kFlagBit1, 0)}), std::nullopt});
  // The unprivileged user owns the board's directories, so it may make the backup there.
  const uid_t directoryOwner = c.asRoot ? 0 : kUnprivileged;
  fs::permissions(scratch.path(),
                  fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  for (const fs::path& directory : {fs::path(board.basePath()), board.workDirectory()}) {
    ASSERT_EQ(::chown(directory.c_str(), directoryOwner, kOwnGroup), 0);
  }
  const fs::path database = board.workDirectory() / "FAREA.DAT";
  ASSERT_EQ(::chown(database.c_str(), c.databaseOwner, c.databaseGroup), 0);
  ASSERT_EQ(::chmod(database.c_str(), c.databaseMode), 0);

  std::vector<std::string> argv;
  if (!c.asRoot) {
    argv = {kSetpriv, "--reuid=" + std::to_string(kUnprivileged),
            "--regid=" + std::to_string(kOwnGroup), "--clear-groups"};
  }
  argv.insert(argv.end(), {CDMARK_BINARY, board.basePath(), std::to_string(kRealRunCd)});
  const e2e::FinishedRun run = runWrappedInPty(argv);

  ASSERT_EQ(run.end, e2e::ProcessEnd::exitedWith(0)) << run;
  struct stat backup {};
  ASSERT_EQ(::stat((board.workDirectory() / "FAREA.002").c_str(), &backup), 0);
  EXPECT_EQ(backup.st_uid, c.backupOwner);
  EXPECT_EQ(backup.st_gid, c.backupGroup);
  EXPECT_EQ(backup.st_mode & 07777, c.backupMode);
}

INSTANTIATE_TEST_SUITE_P(
    Owners, BackupAccessE2eTest,
    ::testing::Values(
        // The user may not give the copy the database's group: the copy keeps the user's own
        // group and none of the group's bits, so nogroup's members get nothing.
        AccessCase{"OutsideTheGroupReadable", false, kUnprivileged, kOtherGroup, 0640,
                   kUnprivileged, kOwnGroup, 0600},
        AccessCase{"OutsideTheGroupWritable", false, kUnprivileged, kOtherGroup, 0664,
                   kUnprivileged, kOwnGroup, 0604},
        AccessCase{"InTheGroup", false, kUnprivileged, kOwnGroup, 0640, kUnprivileged, kOwnGroup,
                   0640},
        // Root's backup is the board user's, as the database is.
        AccessCase{"RootKeepsOwnerAndGroup", true, 1234, 5678, 0640, 1234, 5678, 0640}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cdmark::hardening
