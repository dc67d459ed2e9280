// The real program over boards whose files are laid out to mislead it: twins whose names differ
// only in case, links where files should be, a directory that cannot be read, and two runs at
// once. Whatever the layout, a run changes only the board it was given, creates nothing outside
// it, and either completes or ends through the failure report having changed nothing.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "e2e/cdmark_run.h"
#include "hardening/real_board.h"
#include "hardening/real_runs.h"
#include "support/scoped_temp_dir.h"

namespace cdmark::hardening {
namespace {

namespace fs = std::filesystem;

Bytes boardOf(int areas, std::uint16_t seed) {
  std::vector<Bytes> records;
  for (int n = 0; n < areas; ++n) {
    records.push_back(
        areaRecord(static_cast<std::uint16_t>(seed + n), n % 3 == 2 ? 0 : kFlagBit1, 0));
  }
  return joined(records);
}

// Every name below `directory` with the bytes of every file, and where each link leads.
std::map<std::string, std::string> listingOf(const fs::path& directory) {
  std::map<std::string, std::string> listing;
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    const std::string name = entry.path().lexically_relative(directory).string();
    if (entry.is_symlink()) {
      listing[name] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      const Bytes bytes = bytesOfFile(entry.path()).value_or(Bytes());
      listing[name] = std::string(bytes.begin(), bytes.end());
    } else {
      listing[name] = "<directory>";
    }
  }
  return listing;
}

std::string reportText(const e2e::FinishedRun& run) {
  const std::optional<Report> report = reportOf(run);
  if (!report) return "no report";
  return std::to_string(report->code) + " at " + std::to_string(report->location);
}

e2e::FinishedRun runOn(const std::string& basePath,
                       std::map<std::string, std::string> environment = {}) {
  e2e::RunSetup setup;
  setup.arguments = {basePath, std::to_string(kRealRunCd)};
  setup.setEnvironment = std::move(environment);
  return e2e::runToEnd(setup);
}

// The program under strace with `injection` (strace's -e inject=...). LeakSanitizer cannot
// work under ptrace, so a build with AddressSanitizer runs without its leak check here.
e2e::FinishedRun tracedRun(const std::string& injection, const std::string& basePath) {
  return runWrappedInPty({"/usr/bin/env", "ASAN_OPTIONS=detect_leaks=0", "/usr/bin/strace", "-f",
                          "-qq", "-o", "/dev/null", "-e", "inject=" + injection, CDMARK_BINARY,
                          basePath, std::to_string(kRealRunCd)});
}

// --- One mapping for every file -------------------------------------------------------------

// P/board and P/BOARD each with a database and a backup: a run on either marks, backs up and
// checks that board alone; the twin is left byte for byte, its listing too.
TEST(BoardFilesE2eTest, ARunOnOneOfTwoCaseTwinsChangesThatOneAlone) {
  for (const char* named : {"board", "BOARD"}) {
    const ScopedTempDir scratch;
    const fs::path root = scratch.path() / "P";
    const std::string twin = std::string(named) == "board" ? "BOARD" : "board";
    const Bytes namedBoard = boardOf(3, 100);
    const Bytes twinBoard = boardOf(3, 200);
    for (const auto& [name, bytes] :
         {std::pair{std::string(named), namedBoard}, {twin, twinBoard}}) {
      fs::create_directories(root / name / "MWORK");
      writeBytes(root / name / "MWORK" / "FAREA.DAT", bytes);
      writeBytes(root / name / "MWORK" / "FAREA.002",
                 Bytes(10, static_cast<std::uint8_t>(name[0])));
    }
    const auto twinBefore = listingOf(root / twin);

    const e2e::FinishedRun run = runOn((root / named).string());

    EXPECT_EQ(run.end, e2e::ProcessEnd::exitedWith(0)) << named << "\n" << run;
    EXPECT_EQ(bytesOfFile(root / named / "MWORK" / "FAREA.DAT"),
              fullyMarked(namedBoard, kRealRunCd))
        << named;
    EXPECT_EQ(bytesOfFile(root / named / "MWORK" / "FAREA.002"), namedBoard) << named;
    EXPECT_EQ(listingOf(root / twin), twinBefore) << "twin of " << named;
  }
}

// --- A directory that cannot be read ----------------------------------------------------------

// The board's files in lower case, so every name is found by reading its directory, and every
// directory read failing (EIO): the run must not take the names for absent, create FAREA.DAT
// beside farea.dat and empty the old backup.
TEST(BoardFilesE2eTest, ADirectoryThatCannotBeReadEndsTheRunAndCreatesNothing) {
  if (::access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  const ScopedTempDir scratch;
  const fs::path mwork = scratch.path() / "B" / "mwork";
  fs::create_directories(mwork);
  const Bytes database = boardOf(2, 1);
  writeBytes(mwork / "farea.dat", database);
  writeBytes(mwork / "farea.002", Bytes(4096, 0x42));
  const auto before = listingOf(scratch.path() / "B");

  const e2e::FinishedRun run = tracedRun("getdents64:error=EIO", (scratch.path() / "B").string());

  EXPECT_EQ(run.end, e2e::ProcessEnd::exitedWith(57)) << run;
  EXPECT_EQ(reportText(run).rfind("57 at ", 0), 0u) << run;
  EXPECT_EQ(listingOf(scratch.path() / "B"), before);
}

// A file system that cannot copy in the kernel (copy_file_range refused, as across some
// network mounts): the built-in COPY falls back to reads and writes and the backup is whole.
TEST(BoardFilesE2eTest, ACopyTheKernelRefusesIsMadeByReadsAndWrites) {
  if (::access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  for (const char* error : {"EXDEV", "ENOSYS", "EOPNOTSUPP"}) {
    const ScopedTempDir scratch;
    const Bytes database = boardOf(700, 3);  // more than one piece of 1 MiB
    const RealBoard board(scratch.path(), {database, std::nullopt});
    const e2e::FinishedRun run =
        tracedRun(std::string("copy_file_range:error=") + error, board.basePath());
    EXPECT_EQ(run.end, e2e::ProcessEnd::exitedWith(0)) << error << "\n" << run;
    EXPECT_EQ(board.backup(), database) << error;
    EXPECT_EQ(board.database(), fullyMarked(database, kRealRunCd)) << error;
  }
}

// Ctrl+\ while the built-in COPY runs (each in-kernel copy of 1 MiB held up for 300 ms, so the
// copy takes seconds): the copy is abandoned between two pieces, no temporary or backup is
// left, no area is processed, and the run ends as broken off.
TEST(BoardFilesE2eTest, CtrlBreakDuringTheCopyAbandonsItAndLeavesNothing) {
  if (::access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  const ScopedTempDir scratch;
  const Bytes database = boardOf(2048, 11);  // 8 MiB: eight pieces
  const RealBoard board(scratch.path(), {database, std::nullopt});
  e2e::SessionOptions options;
  options.argv = {"/usr/bin/env",
                  "ASAN_OPTIONS=detect_leaks=0",
                  "/usr/bin/strace",
                  "-f",
                  "-qq",
                  "-o",
                  "/dev/null",
                  "-e",
                  "inject=copy_file_range:delay_exit=300000",
                  CDMARK_BINARY,
                  board.basePath(),
                  std::to_string(kRealRunCd)};
  options.removeFromEnvironment = {"COMSPEC"};
  e2e::PtySession session(std::move(options));
  ASSERT_TRUE(session.waitForText("Backing up FAREA.DAT")) << session.transcript();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  session.send("\x1c");  // Ctrl+\, the terminal's quit key
  const e2e::ProcessEnd end = session.waitForExit();

  EXPECT_EQ(end, e2e::ProcessEnd::exitedWith(130)) << session.screenText();
  EXPECT_EQ(session.screenText().find("Processing"), std::string::npos) << session.screenText();
  EXPECT_EQ(board.database(), database);
  EXPECT_FALSE(board.backup().has_value());
  EXPECT_TRUE(board.strayFiles().empty());
}

// --- Links ------------------------------------------------------------------------------------

// FAREA.002 as another name of FAREA.DAT: an interpreter writing the backup would write the
// database. The run ends with 75 before any interpreter runs, and nothing changes.
TEST(BoardFilesE2eTest, ABackupThatIsTheDatabaseEndsWith75BeforeTheCopy) {
  struct Case {
    const char* what;
    bool symbolic;
    bool external;
  };
  for (const Case& c : {Case{"hard link, built-in COPY", false, false},
                        Case{"symbolic link, built-in COPY", true, false},
                        Case{"hard link, outside interpreter", false, true},
                        Case{"symbolic link, outside interpreter", true, true}}) {
    const ScopedTempDir scratch;
    const RealBoard board(scratch.path(), {boardOf(3, 7), std::nullopt});
    const fs::path backup = board.workDirectory() / "FAREA.002";
    if (c.symbolic) {
      fs::create_symlink("FAREA.DAT", backup);
    } else {
      fs::create_hard_link(board.workDirectory() / "FAREA.DAT", backup);
    }
    const fs::path ran = scratch.path() / "interpreter-ran";
    const fs::path interpreter = scratch.path() / "interpreter.sh";
    writeBytes(interpreter, [&] {
      const std::string script =
          "#!/bin/sh\n: > '" + ran.string() + "'\n: > '" + backup.string() + "'\n";
      return Bytes(script.begin(), script.end());
    }());
    fs::permissions(interpreter, fs::perms::owner_all);
    std::map<std::string, std::string> environment;
    if (c.external) environment["COMSPEC"] = interpreter.string();
    const auto before = listingOf(scratch.path() / "board");

    const e2e::FinishedRun run = runOn(board.basePath(), environment);

    EXPECT_EQ(run.end, e2e::ProcessEnd::exitedWith(75)) << c.what << "\n" << run;
    EXPECT_EQ(reportText(run), "75 at 410") << c.what;
    EXPECT_FALSE(fs::exists(ran)) << c.what;
    EXPECT_EQ(listingOf(scratch.path() / "board"), before) << c.what;
  }
}

// An interpreter that makes FAREA.002 another name of FAREA.DAT instead of a copy: the two
// compare equal, but there is no backup. The check after the copy refuses it (75) before any
// record changes.
TEST(BoardFilesE2eTest, AnInterpreterThatLinksInsteadOfCopyingIsCaughtBeforeAnyRecord) {
  const ScopedTempDir scratch;
  const Bytes database = boardOf(3, 9);
  const RealBoard board(scratch.path(), {database, std::nullopt});
  const fs::path interpreter = scratch.path() / "interpreter.sh";
  const std::string script = "#!/bin/sh\nln '" + (board.workDirectory() / "FAREA.DAT").string() +
                             "' '" + (board.workDirectory() / "FAREA.002").string() + "'\n";
  writeBytes(interpreter, Bytes(script.begin(), script.end()));
  fs::permissions(interpreter, fs::perms::owner_all);

  const e2e::FinishedRun run = runOn(board.basePath(), {{"COMSPEC", interpreter.string()}});

  EXPECT_EQ(run.end, e2e::ProcessEnd::exitedWith(75)) << run;
  EXPECT_EQ(reportText(run), "75 at 411") << run;
  EXPECT_EQ(board.database(), database);
}

// A dangling link where FAREA.DAT should be: creating it through the link would make a file
// anywhere on the system. The run ends with access denied (75) and creates nothing.
TEST(BoardFilesE2eTest, ADanglingDatabaseLinkCreatesNothing) {
  const ScopedTempDir scratch;
  const fs::path mwork = scratch.path() / "board" / "MWORK";
  fs::create_directories(mwork);
  const fs::path outside = scratch.path() / "x" / "NOLOGIN";
  fs::create_directories(outside.parent_path());
  fs::create_symlink(outside, mwork / "FAREA.DAT");

  const e2e::FinishedRun run = runOn((scratch.path() / "board").string());

  EXPECT_EQ(run.end, e2e::ProcessEnd::exitedWith(75)) << run;
  EXPECT_EQ(reportText(run).rfind("75 at ", 0), 0u) << run;
  EXPECT_FALSE(fs::exists(outside));
  EXPECT_EQ(listingOf(mwork),
            (std::map<std::string, std::string>{{"FAREA.DAT", "-> " + outside.string()}}));
}

// FAREA.DAT a link to /dev/zero: a device is no database; it is refused at the first opening,
// before a byte is read or copied.
TEST(BoardFilesE2eTest, ADatabaseThatIsADeviceIsRefusedBeforeAnythingIsRead) {
  const ScopedTempDir scratch;
  const fs::path mwork = scratch.path() / "board" / "MWORK";
  fs::create_directories(mwork);
  fs::create_symlink("/dev/zero", mwork / "FAREA.DAT");

  const e2e::FinishedRun run = runOn((scratch.path() / "board").string());

  EXPECT_EQ(run.end, e2e::ProcessEnd::exitedWith(75)) << run;
  EXPECT_EQ(reportText(run), "75 at 230") << run;
  EXPECT_EQ(std::find(run.rows.begin(), run.rows.end(), "        0 file(s) copied."),
            run.rows.end())
      << run;
  EXPECT_EQ(listingOf(mwork), (std::map<std::string, std::string>{{"FAREA.DAT", "-> /dev/zero"}}));
}

// What the lock call says decides the run: another holder (EWOULDBLOCK, which is EAGAIN) is the
// sharing violation, a fault of the device is that fault, and a file system that keeps no locks
// lets the run go on as it would without one. Nothing changes unless the run completes.
TEST(BoardFilesE2eTest, TheLockCallsAnswerDecidesTheRun) {
  if (::access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  struct Case {
    const char* error;
    int status;
    const char* report;
  };
  for (const Case& c : {Case{"EAGAIN", 70, "70 at 220"}, Case{"EIO", 57, "57 at 220"},
                        Case{"ENOLCK", 0, "no report"}}) {
    const ScopedTempDir scratch;
    const Bytes database = boardOf(4, 5);
    const RealBoard board(scratch.path(), {database, Bytes(4096, 0x61)});
    const e2e::FinishedRun run = tracedRun(std::string("flock:error=") + c.error, board.basePath());
    EXPECT_EQ(run.end, e2e::ProcessEnd::exitedWith(c.status)) << c.error << "\n" << run;
    EXPECT_EQ(reportText(run), c.report) << c.error;
    if (c.status != 0) {
      EXPECT_EQ(board.database(), database) << c.error;
      EXPECT_EQ(board.backup(), Bytes(4096, 0x61)) << c.error;
    }
  }
}

// --- One run at a time --------------------------------------------------------------------------

// A run with no terminal, as from cron: its screen rows go to standard error.
pid_t startDetached(const std::string& basePath, const fs::path& errors) {
  const pid_t child = ::fork();
  if (child != 0) return child;
  ::setsid();
  const int in = ::open("/dev/null", O_RDWR);
  const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ::dup2(in, 0);
  ::dup2(in, 1);
  ::dup2(err, 2);
  ::unsetenv("COMSPEC");
  const std::string cd = std::to_string(kRealRunCd);
  ::execl(CDMARK_BINARY, CDMARK_BINARY, basePath.c_str(), cd.c_str(), static_cast<char*>(nullptr));
  ::_exit(127);
}

int exitStatusOf(pid_t child) {
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Two runs started together on one board: one completes, the other is refused with the
// sharing-violation code (70) having changed nothing, so FAREA.002 always holds the board as
// it was before the first run. A second run that starts only after the first has ended is no
// race, and is counted apart.
TEST(BoardFilesE2eTest, TwoRunsAtOnceNeverLoseTheBackupFromBeforeThem) {
  // Under AddressSanitizer each run is some thirty times slower; fewer rounds still race.
  const int kRounds = kUnderAddressSanitizer ? 6 : 30;
  constexpr int kAreas = 3000;
  int raced = 0;
  for (int round = 0; round < kRounds; ++round) {
    const ScopedTempDir scratch;
    const Bytes before = boardOf(kAreas, static_cast<std::uint16_t>(round));
    const RealBoard board(scratch.path(), {before, std::nullopt});
    const pid_t first = startDetached(board.basePath(), scratch.path() / "first.err");
    const pid_t second = startDetached(board.basePath(), scratch.path() / "second.err");
    std::vector<int> ends = {exitStatusOf(first), exitStatusOf(second)};
    std::sort(ends.begin(), ends.end());
    EXPECT_EQ(board.database(), fullyMarked(before, kRealRunCd)) << "round " << round;
    if (ends == std::vector<int>{0, 0}) continue;  // one after the other: no race to judge
    ++raced;
    EXPECT_EQ(ends, (std::vector<int>{0, 70})) << "round " << round;
    EXPECT_EQ(board.backup(), before) << "round " << round;
    EXPECT_TRUE(board.strayFiles().empty()) << "round " << round;
  }
  std::cout << "two runs at once: " << raced << " of " << kRounds << " rounds raced\n";
  EXPECT_GT(raced, 0) << "no round ran the two runs at the same time";
}

}  // namespace
}  // namespace cdmark::hardening
