// farea plan against the real cdmark for a user who may not change every part of the board:
// both programs run as an unprivileged user (nobody, when the tests run as root; the tests' own
// user otherwise), the plan is taken, cdmark runs in a pseudo-terminal, and the run must end
// with the status the plan foresaw, FAREA.002 replaced exactly when the plan said so, and
// FAREA.DAT unchanged whenever the run failed.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "e2e/cdmark_run.h"
#include "farea/farea_board.h"
#include "farea/json_value.h"
#include "support/case_names.h"
#include "support/scoped_temp_dir.h"

namespace cdmark::farea_test {
namespace {

namespace fs = std::filesystem;

constexpr std::int16_t kCd = 7;
constexpr std::uint32_t kNobody = 65534;
constexpr std::uint32_t kNoGroup = 65534;

// Whom both programs run as; none when the tests run as root: root may change every file.
std::optional<std::pair<std::uint32_t, std::uint32_t>> unprivilegedUser() {
  if (::geteuid() != 0) return std::nullopt;
  return std::pair{kNobody, kNoGroup};
}

std::string contentsOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Copies of the programs under test in a directory open to everyone: the unprivileged user may
// not reach the build itself when a directory above it is closed to others (a checkout in
// root's home directory).
struct ProgramsForEveryone {
  ProgramsForEveryone() {
    fs::permissions(directory.path(), fs::perms::all);
    fs::copy_file(CDMARK_BINARY, cdmark);
    fs::copy_file(CDMARK_FAREA_BINARY, farea);
  }
  ScopedTempDir directory;
  fs::path cdmark = directory.path() / "cdmark";
  fs::path farea = directory.path() / "farea";
};

// The real farea with `words`, as the unprivileged user, COMSPEC unset, in a UTF-8 locale.
FareaResult runFareaUnprivileged(const std::vector<std::string>& words) {
  const ProgramsForEveryone programs;
  const ScopedTempDir scratch;
  const fs::path out = scratch.path() / "out";
  const fs::path err = scratch.path() / "err";
  std::vector<std::string> argv = {programs.farea.string()};
  argv.insert(argv.end(), words.begin(), words.end());
  std::vector<char*> arguments;
  for (std::string& word : argv) arguments.push_back(word.data());
  arguments.push_back(nullptr);
  std::string locale = "LC_ALL=C.UTF-8";
  std::vector<char*> environment = {locale.data(), nullptr};
  const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const auto user = unprivilegedUser();
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(outFd, STDOUT_FILENO);
    ::dup2(errFd, STDERR_FILENO);
    if (user && (::setgroups(0, nullptr) != 0 || ::setgid(user->second) != 0 ||
                 ::setuid(user->first) != 0)) {
      ::_exit(124);
    }
    ::execve(arguments[0], arguments.data(), environment.data());
    ::_exit(127);
  }
  ::close(outFd);
  ::close(errFd);
  int status = 0;
  FareaResult result;
  if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) {
    result.status = WEXITSTATUS(status);
  }
  result.out = contentsOf(out);
  result.err = contentsOf(err);
  return result;
}

// A board with the given permission bits; the files themselves are made by the tests' own user.
struct Modes {
  fs::perms mwork;
  fs::perms database;
};
constexpr fs::perms kOpen = fs::perms::all;
constexpr fs::perms kReadable = fs::perms::owner_read | fs::perms::group_read |
                                fs::perms::others_read | fs::perms::owner_exec |
                                fs::perms::group_exec | fs::perms::others_exec;
constexpr fs::perms kReadOnly =
    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
constexpr fs::perms kWritable =
    kReadOnly | fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;

struct ForesightCase {
  const char* name;
  void (*lay)(TestBoard&);
  Modes modes;
  int status;         // how the run ends
  const char* words;  // what cdmark then says on standard error, after "cdmark: "
};

void PrintTo(const ForesightCase& c, std::ostream* out) { *out << c.name; }

void twoAreas(TestBoard& board) { refused_boards::twoAreas(board); }

void nothingEligible(TestBoard& board) {
  board.writeDatabase({boardArea("No bit", 0x00, 0), boardArea("Offline", kOfflineFlag, 3)});
}

void noDatabase(TestBoard& board) { fs::create_directories(board.mwork()); }

void backupADirectory(TestBoard& board) {
  refused_boards::twoAreas(board);
  fs::create_directory(board.backup());
}

void backupThatDiffers(TestBoard& board) {
  refused_boards::twoAreas(board);
  board.writeBackup({boardArea("An older board", kFlagBit1, 0)});
}

void backupThatMatches(TestBoard& board) {
  refused_boards::twoAreas(board);
  fs::copy_file(board.database(), board.backup());
}

const std::vector<ForesightCase>& foresightCases() {
  static const std::vector<ForesightCase> cases = {
      {"DatabaseReadOnly", twoAreas, {kOpen, kReadOnly}, 75, "permission denied: "},
      {"DatabaseReadOnlyWithNothingToMark", nothingEligible, {kOpen, kReadOnly}, 0, ""},
      // The built-in COPY that cannot make its copy ends the run, whatever FAREA.002 holds.
      {"MworkReadOnly",
       twoAreas,
       {kReadable, kWritable},
       75,
       "permission denied, and COPY said \"Access denied\": "},
      {"MworkReadOnlyWithABackupThatDiffers",
       backupThatDiffers,
       {kReadable, kWritable},
       75,
       "permission denied, and COPY said \"Access denied\": "},
      {"MworkReadOnlyWithABackupThatMatches",
       backupThatMatches,
       {kReadable, kWritable},
       75,
       "permission denied, and COPY said \"Access denied\": "},
      {"MworkAndDatabaseReadOnlyWithABackupThatMatches",
       backupThatMatches,
       {kReadable, kReadOnly},
       75,
       "permission denied, and COPY said \"Access denied\": "},
      {"BackupADirectory",
       backupADirectory,
       {kOpen, kWritable},
       75,
       "is a directory, and COPY said \"Access denied\": "},
      {"NoDatabaseInAReadOnlyMwork", noDatabase, {kReadable, kWritable}, 75, "permission denied: "},
  };
  return cases;
}

// Which file FAREA.002 is: a replaced one is a new file, under a new inode.
std::optional<ino_t> backupInode(const TestBoard& board) {
  struct stat status {};
  if (::lstat(board.backup().c_str(), &status) != 0) return std::nullopt;
  return status.st_ino;
}

class FareaForeseesWhatTheUserMayNotChangeE2eTest : public ::testing::TestWithParam<ForesightCase> {
 protected:
  void SetUp() override {
    GetParam().lay(board);
    if (fs::exists(board.database())) fs::permissions(board.database(), GetParam().modes.database);
    fs::permissions(board.mwork(), GetParam().modes.mwork);
  }
  void TearDown() override { fs::permissions(board.mwork(), kOpen); }

  TestBoard board;
};

// The status the plan foresees: a refusal's, an end's once the backup has begun, or success.
int foreseenStatus(const JsonValue& plan) {
  if (plan["refused"].boolean()) return static_cast<int>(plan["refusal"]["exitStatus"].number());
  if (plan.has("endAfterBackupBegins")) {
    return static_cast<int>(plan["endAfterBackupBegins"]["exitStatus"].number());
  }
  return 0;
}

TEST_P(FareaForeseesWhatTheUserMayNotChangeE2eTest, CdmarkEndsAsThePlanSays) {
  const FareaResult planned =
      runFareaUnprivileged({"plan", board.base(), std::to_string(kCd), "--json"});
  ASSERT_EQ(planned.status, 0) << planned.err;
  const JsonValue plan = parseJson(planned.out);
  const std::string databaseBefore =
      fs::exists(board.database()) ? board.databaseBytes() : std::string();
  const std::optional<ino_t> backupBefore = backupInode(board);

  const ProgramsForEveryone programs;
  e2e::RunSetup setup;
  setup.program = programs.cdmark;
  setup.arguments = {board.base(), std::to_string(kCd)};
  setup.userAndGroup = unprivilegedUser();
  const e2e::FinishedRun run = e2e::runToEnd(setup);

  const int status = foreseenStatus(plan);
  EXPECT_EQ(status, GetParam().status) << planned.out;
  EXPECT_EQ(run.end, e2e::ProcessEnd::exitedWith(status)) << run << planned.out;
  EXPECT_EQ(run.standardError.rfind(std::string("cdmark: ") + GetParam().words, 0) == 0,
            status != 0)
      << run.standardError;
  const std::optional<ino_t> backupAfter = backupInode(board);
  const bool replaced = backupAfter && backupAfter != backupBefore;
  EXPECT_EQ(replaced, plan["backupReplaced"].boolean()) << run << planned.out;
  if (status != 0 && fs::exists(board.database())) {
    EXPECT_EQ(board.databaseBytes(), databaseBefore) << "a failed run changed FAREA.DAT";
  }
  // A run that fails marks nothing, and the plan names no area as marked.
  if (status != 0) {
    EXPECT_TRUE(plan["wouldMark"].array().empty()) << planned.out;
  }
}

INSTANTIATE_TEST_SUITE_P(Boards, FareaForeseesWhatTheUserMayNotChangeE2eTest,
                         ::testing::ValuesIn(foresightCases()), case_names::nameOf<ForesightCase>);

// What the plan says in words of the run that stops after its backup began.
TEST(FareaForeseesWhatTheUserMayNotChangeTextE2eTest, TheReadOnlyDatabaseIsNamedAndNothingMarked) {
  TestBoard board;
  refused_boards::twoAreas(board);
  fs::permissions(board.mwork(), kOpen);
  fs::permissions(board.database(), kReadOnly);
  const FareaResult planned = runFareaUnprivileged({"plan", board.base(), std::to_string(kCd)});
  ASSERT_EQ(planned.status, 0) << planned.err;
  EXPECT_NE(planned.out.find("cdmark would stop with Error 75 at area 1, the first it would mark: "
                             "FAREA.DAT may not be written (permission denied), and exit with "
                             "status 75. FAREA.002 is replaced first; no area changes.\n"),
            std::string::npos)
      << planned.out;
  EXPECT_EQ(planned.out.find("\nwould mark"), std::string::npos) << planned.out;
}

}  // namespace
}  // namespace cdmark::farea_test
