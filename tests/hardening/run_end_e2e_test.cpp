// The real program where a run used to wait for ever or end well too early: a FIFO or a link to
// one where the board's files should be, a break that arrives while the interpreter copies,
// and a backup or a record that cannot be made durable. Every run ends in time, a break with
// 130, a sync that fails through the failure report; none marks an area it should not.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "e2e/board_files.h"
#include "e2e/cdmark_run.h"
#include "hardening/real_board.h"
#include "hardening/real_runs.h"
#include "support/scoped_temp_dir.h"

namespace cdmark::hardening {
namespace {

namespace fs = std::filesystem;

constexpr char kStrace[] = "/usr/bin/strace";

// Three areas, two of them eligible, none on the CD: a run marks without a question.
Bytes threeAreas() {
  return joined({areaRecord(31, kFlagBit1, 0), areaRecord(32, 0, 0), areaRecord(33, kFlagBit1, 0)});
}

bool isFifo(const fs::path& path) { return fs::is_fifo(fs::symlink_status(path)); }

std::string reportText(const e2e::FinishedRun& run) {
  const std::optional<Report> report = reportOf(run);
  if (!report) return "no report";
  return std::to_string(report->code) + " at " + std::to_string(report->location);
}

e2e::FinishedRun runOn(const RealBoard& board, std::map<std::string, std::string> environment) {
  e2e::RunSetup setup;
  setup.arguments = {board.basePath(), std::to_string(kRealRunCd)};
  setup.setEnvironment = std::move(environment);
  return e2e::runToEnd(setup);
}

// An outside interpreter: a script that notes it ran, copies the database as COPY would, then
// runs `after`.
fs::path copyingInterpreter(const fs::path& scratch, const RealBoard& board,
                            const std::string& after = {}) {
  const fs::path script = scratch / "interpreter.sh";
  e2e::writeShellScript(script, ": > '" + (scratch / "ran").string() + "'\ncp '" +
                                    (board.workDirectory() / "FAREA.DAT").string() + "' '" +
                                    (board.workDirectory() / "FAREA.002").string() + "'\n" + after +
                                    "\n");
  return script;
}

// --- Nothing in MWORK holds a run up ------------------------------------------------------------

struct OddFileCase {
  const char* name;
  // Lays the odd file below the board's MWORK; `scratch` is outside the board.
  std::function<void(const RealBoard& board, const fs::path& scratch)> lay;
  bool outsideInterpreter;
  std::string report;  // "no report": the run completes
};

void PrintTo(const OddFileCase& c, std::ostream* out) { *out << c.name; }

class OddBoardFileE2eTest : public ::testing::TestWithParam<OddFileCase> {};

void fifoAt(const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path; }

// A FIFO would have an open wait for a writer at its other end, for ever. The built-in COPY puts
// its copy in the backup's place whatever stands there; an outside interpreter would write into
// it, so the run refuses before starting one; a database that is no file is refused at once.
TEST_P(OddBoardFileE2eTest, EndsInTimeAndChangesOnlyWhatAWholeRunChanges) {
  const ScopedTempDir scratch;
  const Bytes database = threeAreas();
  const RealBoard board(scratch.path(), {database, std::nullopt});
  GetParam().lay(board, scratch.path());
  std::map<std::string, std::string> environment;
  if (GetParam().outsideInterpreter) {
    environment["COMSPEC"] = copyingInterpreter(scratch.path(), board).string();
  }

  const e2e::FinishedRun run = runOn(board, environment);

  ASSERT_NE(run.end.kind, e2e::ProcessEnd::Kind::stillRunning) << run;
  EXPECT_EQ(reportText(run), GetParam().report) << run;
  EXPECT_EQ(run.modeAtEnd, run.modeAtStart);
  if (GetParam().report == "no report") {
    EXPECT_EQ(run.end, e2e::ProcessEnd::exitedWith(0)) << run;
    EXPECT_EQ(board.database(), fullyMarked(database, kRealRunCd));
    EXPECT_FALSE(isFifo(board.workDirectory() / "FAREA.002"));
    EXPECT_EQ(board.backup(), database);
  } else {
    EXPECT_EQ(run.end, e2e::ProcessEnd::exitedWith(75)) << run;
    EXPECT_FALSE(fs::exists(scratch.path() / "ran")) << "the interpreter never starts";
  }
  // A FIFO outside the board is never opened, written or removed.
  if (fs::exists(fs::symlink_status(scratch.path() / "elsewhere"))) {
    EXPECT_TRUE(isFifo(scratch.path() / "elsewhere"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, OddBoardFileE2eTest,
    ::testing::Values(OddFileCase{"BackupFifoBuiltinCopy",
                                  [](const RealBoard& b, const fs::path&) {
                                    fifoAt(b.workDirectory() / "FAREA.002");
                                  },
                                  false, "no report"},
                      OddFileCase{"BackupLinkToAFifoBuiltinCopy",
                                  [](const RealBoard& b, const fs::path& s) {
                                    fifoAt(s / "elsewhere");
                                    fs::create_symlink(s / "elsewhere",
                                                       b.workDirectory() / "FAREA.002");
                                  },
                                  false, "no report"},
                      OddFileCase{"BackupFifoOutsideInterpreter",
                                  [](const RealBoard& b, const fs::path&) {
                                    fifoAt(b.workDirectory() / "FAREA.002");
                                  },
                                  true, "75 at 420"},
                      OddFileCase{"DatabaseFifo",
                                  [](const RealBoard& b, const fs::path&) {
                                    fs::remove(b.workDirectory() / "FAREA.DAT");
                                    fifoAt(b.workDirectory() / "FAREA.DAT");
                                  },
                                  false, "75 at 230"},
                      OddFileCase{"DatabaseLinkToAFifo",
                                  [](const RealBoard& b, const fs::path& s) {
                                    fifoAt(s / "elsewhere");
                                    fs::remove(b.workDirectory() / "FAREA.DAT");
                                    fs::create_symlink(s / "elsewhere",
                                                       b.workDirectory() / "FAREA.DAT");
                                  },
                                  true, "75 at 230"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- A break while the interpreter copies ----------------------------------------------------

struct BreakCase {
  const char* name;
  const char* signal;
  bool interpreterDiesToo;  // sent to the whole process group, the interpreter with it
};

void PrintTo(const BreakCase& c, std::ostream* out) { *out << c.name; }

class BreakDuringCopyE2eTest : public ::testing::TestWithParam<BreakCase> {};

// The interpreter sends the signal itself once its copy is made, to cdmark alone or to the whole
// group; either way the run waits for the interpreter to end and then ends with 130, no record
// changed, and never with the report a backup missing would give.
TEST_P(BreakDuringCopyE2eTest, EndsWith130OnceTheInterpreterHasEnded) {
  const ScopedTempDir scratch;
  const Bytes database = threeAreas();
  const RealBoard board(scratch.path(), {database, std::nullopt});
  const std::string target = GetParam().interpreterDiesToo ? "0" : "$PPID";
  const fs::path interpreter =
      copyingInterpreter(scratch.path(), board,
                         std::string("kill -s ") + GetParam().signal + " " + target +
                             "\nsleep 0.3\n: > '" + (scratch.path() / "ended").string() + "'");

  const e2e::FinishedRun run = runOn(board, {{"COMSPEC", interpreter.string()}});

  EXPECT_EQ(run.end, e2e::ProcessEnd::exitedWith(130)) << run;
  EXPECT_EQ(reportText(run), "no report") << run;
  EXPECT_EQ(board.database(), database);
  EXPECT_EQ(fs::exists(scratch.path() / "ended"), !GetParam().interpreterDiesToo)
      << "cdmark waited for the interpreter's own end";
  EXPECT_EQ(run.modeAtEnd, run.modeAtStart);
}

INSTANTIATE_TEST_SUITE_P(Signals, BreakDuringCopyE2eTest,
                         ::testing::Values(BreakCase{"IntToCdmark", "INT", false},
                                           BreakCase{"QuitToCdmark", "QUIT", false},
                                           BreakCase{"TermToCdmark", "TERM", false},
                                           BreakCase{"HupToCdmark", "HUP", false},
                                           BreakCase{"IntToTheGroup", "INT", true},
                                           BreakCase{"TermToTheGroup", "TERM", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- What cannot be made durable --------------------------------------------------------------

struct SyncCase {
  const char* name;
  const char* injection;  // strace's -e inject=...
  std::string report;
  bool recordsWritten;
};

void PrintTo(const SyncCase& c, std::ostream* out) { *out << c.name; }

class SyncFailureE2eTest : public ::testing::TestWithParam<SyncCase> {};

// The built-in COPY syncs its copy (fsync 1) and, after the rename, the directory (fsync 2); the
// check after it syncs FAREA.002 (fdatasync 1) and the directory (fsync 3); the pass ends with
// one sync of FAREA.DAT (fdatasync 2). Any of them refused ends the run through the report with
// EIO's code, and before a record changes unless it is the last.
TEST_P(SyncFailureE2eTest, EndsThroughTheReportAndNeverMarksAfterAFailedBackupSync) {
  if (::access(kStrace, X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  const ScopedTempDir scratch;
  const Bytes database = threeAreas();
  const RealBoard board(scratch.path(), {database, std::nullopt});

  const e2e::FinishedRun run =
      runWrappedInPty({"/usr/bin/env", "ASAN_OPTIONS=detect_leaks=0", kStrace, "-f", "-qq", "-o",
                       "/dev/null", "-e", std::string("inject=") + GetParam().injection,
                       CDMARK_BINARY, board.basePath(), std::to_string(kRealRunCd)});

  EXPECT_EQ(run.end, e2e::ProcessEnd::exitedWith(57)) << run;
  EXPECT_EQ(reportText(run), GetParam().report) << run;
  EXPECT_EQ(board.database(),
            GetParam().recordsWritten ? fullyMarked(database, kRealRunCd) : database);
  bool marking = false;
  for (const std::string& row : run.rows) marking = marking || row.find("Processing") == 0;
  EXPECT_EQ(marking, GetParam().recordsWritten) << run;
}

INSTANTIATE_TEST_SUITE_P(
    Syncs, SyncFailureE2eTest,
    ::testing::Values(
        SyncCase{"CopysOwnSync", "fsync:error=EIO:when=1", "57 at 311", false},
        SyncCase{"DirectoryAfterTheRename", "fsync:error=EIO:when=2", "57 at 311", false},
        SyncCase{"BackupCheck", "fdatasync:error=EIO:when=1", "57 at 422", false},
        SyncCase{"BackupChecksDirectory", "fsync:error=EIO:when=3", "57 at 422", false},
        SyncCase{"RecordsAfterThePass", "fdatasync:error=EIO:when=2", "57 at 232", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cdmark::hardening
