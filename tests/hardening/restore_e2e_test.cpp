// The real farea restore after real cdmark runs, with no seam between it and the host: the
// board given back byte for byte and marked again by the next run; a run waiting at its
// question holds the board against it, and a restore holds it against a run; a user who may
// not write in MWORK is told so; under strace and libfiu's wrappers, every system call the
// restore makes refused on its k-th call (once, then from then on) or the process killed there;
// and the kill shim stopping it part-way through its write. Each time FAREA.DAT is the database
// as it was or the backup whole, FAREA.002 is as it was, and no temporary outlives a restore
// that ends.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/cdmark_run.h"
#include "e2e/pty_session.h"
#include "hardening/real_board.h"
#include "hardening/real_runs.h"
#include "support/scoped_temp_dir.h"

namespace cdmark::hardening {
namespace {

namespace fs = std::filesystem;

constexpr const char* kStrace = "/usr/bin/strace";
// No restore makes this many calls of one kind; reaching it means k never ran out.
constexpr int kMostCalls = 60;

// Areas over more than one transfer, one already on the CD so the run asks, and a piece after
// the last record.
Bytes boardBeforeTheRun() {
  std::vector<Bytes> areas;
  for (std::uint16_t n = 1; n <= 70; ++n) {
    const std::int16_t cd = n == 5 ? kRealRunCd : static_cast<std::int16_t>(n % 4);
    areas.push_back(areaRecord(n, n % 3 == 0 ? 0x00 : kFlagBit1, cd));
  }
  areas.push_back(Bytes(900, 0x3C));
  return joined(areas);
}

struct FareaEnd {
  int status = -1;  // the exit status, or -1 when killed
  int signal = 0;   // the signal that ended it
  std::string out;
  std::string err;
  std::string faultLog;  // what the fault tool wrote of the faults it made
};

// What farea runs behind: strace or an environment that preloads a fault library, and the file
// in which that tool tells of the faults it made.
struct Wrapper {
  std::vector<std::string> argv;
  fs::path faultLog;
};

// The real farea with `words`, behind `wrapper` when given; standard input from /dev/null and
// a session of its own, as under cron.
FareaEnd runFarea(const Wrapper& wrapper, const std::vector<std::string>& words) {
  const ScopedTempDir scratch;
  std::vector<std::string> argv = wrapper.argv;
  argv.push_back(CDMARK_FAREA_BINARY);
  argv.insert(argv.end(), words.begin(), words.end());
  std::vector<char*> pointers;
  for (std::string& word : argv) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  const std::string out = (scratch.path() / "out").string();
  const std::string err = (scratch.path() / "err").string();
  const pid_t child = ::fork();
  if (child == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(in, 0);
    ::dup2(o, 1);
    ::dup2(e, 2);
    ::setsid();
    ::execv(pointers[0], pointers.data());
    ::_exit(127);
  }
  int wstatus = 0;
  ::waitpid(child, &wstatus, 0);
  FareaEnd end;
  if (WIFEXITED(wstatus)) end.status = WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) end.signal = WTERMSIG(wstatus);
  end.out = contentsOf(out);
  end.err = contentsOf(err);
  if (!wrapper.faultLog.empty()) end.faultLog = contentsOf(wrapper.faultLog);
  // strace ends as its tracee did; a killed tracee shows in the trace too.
  if (end.faultLog.find("+++ killed by SIGKILL") != std::string::npos) {
    end.status = -1;
    end.signal = SIGKILL;
  }
  return end;
}

Wrapper underStrace(const fs::path& trace, const std::string& syscall,
                    const std::string& injection) {
  return {{"/usr/bin/env", "ASAN_OPTIONS=detect_leaks=0", kStrace, "-o", trace.string(), "-qq",
           "-e", "trace=" + syscall, "-e", "inject=" + syscall + ":" + injection},
          trace};
}

// A board after a real run of cdmark that marked it, FAREA.002 the run's own backup.
struct MarkedBoard {
  explicit MarkedBoard(const ScopedTempDir& scratch)
      : original(boardBeforeTheRun()), board(scratch.path(), {original, std::nullopt}) {
    e2e::RunSetup setup = runOver(board);
    setup.standardInputPiped = "y\n";
    const e2e::FinishedRun run = e2e::runToEnd(setup);
    marked = board.database().value_or(Bytes());
    ok = run.end == e2e::ProcessEnd::exitedWith(0) && board.backup() == original &&
         marked == fullyMarked(original, kRealRunCd);
    if (!ok) {
      std::ostringstream shown;
      shown << "the run that marks the board did not mark it as it should:\n" << run;
      why = shown.str();
    }
  }
  // The same files as `ran` left them, laid again below `scratch`.
  MarkedBoard(const ScopedTempDir& scratch, const MarkedBoard& ran)
      : original(ran.original),
        board(scratch.path(), {ran.marked, ran.original}),
        marked(ran.marked),
        ok(ran.ok),
        why(ran.why) {}

  Bytes original;
  RealBoard board;
  Bytes marked;
  bool ok = false;
  std::string why;  // when not ok
};

TEST(RestoreE2eTest, AfterARealRunTheBoardComesBackAndTheNextRunMarksItAgain) {
  const ScopedTempDir scratch;
  MarkedBoard marked(scratch);
  ASSERT_TRUE(marked.ok) << marked.why;

  const FareaEnd restore = runFarea({}, {"restore", marked.board.basePath()});

  EXPECT_EQ(restore.status, 0) << restore.err;
  EXPECT_EQ(restore.err, "");
  EXPECT_EQ(marked.board.database(), marked.original);
  EXPECT_EQ(marked.board.backup(), marked.original);
  EXPECT_TRUE(marked.board.strayFiles().empty());
  EXPECT_NE(restore.out.find("Taken off CD 7: areas "), std::string::npos) << restore.out;
  EXPECT_NE(restore.out.find("To mark them again: cdmark " + marked.board.basePath() + " 7"),
            std::string::npos)
      << restore.out;
  const FareaEnd diff = runFarea({}, {"diff", marked.board.basePath()});
  EXPECT_EQ(diff.status, 0) << diff.out;

  e2e::RunSetup again = runOver(marked.board);
  again.standardInputPiped = "y\n";
  EXPECT_EQ(e2e::runToEnd(again).end, e2e::ProcessEnd::exitedWith(0));
  EXPECT_EQ(marked.board.database(), marked.marked);
}

// A run that waits at its question holds the board from before its count: restore is refused
// then, and the run, answered, goes on as though no restore had been tried.
TEST(RestoreE2eTest, ARunWaitingAtItsQuestionHoldsTheBoardAgainstARestore) {
  const ScopedTempDir scratch;
  MarkedBoard marked(scratch);
  ASSERT_TRUE(marked.ok) << marked.why;
  e2e::RunSetup setup = runOver(marked.board);
  e2e::CdmarkRun run(setup);
  // Every area of the marked board carries the CD now: the run asks.
  ASSERT_TRUE(run.session().waitForText("Continue [Y/N]?")) << run.session().transcript();

  const FareaEnd restore = runFarea({}, {"restore", marked.board.basePath()});
  run.session().send("n\r");
  const e2e::FinishedRun finished = run.finish();

  EXPECT_EQ(restore.status, 70) << restore.err;
  EXPECT_NE(restore.err.find("a cdmark run, or another program that takes the same lock"),
            std::string::npos)
      << restore.err;
  EXPECT_EQ(finished.end, e2e::ProcessEnd::exitedWith(1)) << finished;
  EXPECT_EQ(marked.board.database(), marked.marked);
  EXPECT_EQ(marked.board.backup(), marked.original);
}

// A user who may read the board but not write in MWORK: the restore says so, and nothing
// changes.
TEST(RestoreE2eTest, AUserWhoMayNotWriteInMworkIsToldSo) {
  if (::geteuid() != 0 || ::access("/usr/bin/setpriv", X_OK) != 0) {
    GTEST_SKIP() << "needs root and setpriv to run the restore as another user";
  }
  const ScopedTempDir scratch;
  MarkedBoard marked(scratch);
  ASSERT_TRUE(marked.ok) << marked.why;
  for (fs::path dir = marked.board.workDirectory(); dir != scratch.path().parent_path();
       dir = dir.parent_path()) {
    fs::permissions(dir, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
  }
  for (const char* name : {"FAREA.DAT", "FAREA.002"}) {
    fs::permissions(marked.board.workDirectory() / name, fs::perms::others_read,
                    fs::perm_options::add);
  }

  const FareaEnd restore =
      runFarea({{"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"}, {}},
               {"restore", marked.board.basePath()});

  EXPECT_EQ(restore.status, 75) << restore.err;
  EXPECT_NE(restore.err.find("the user may not make a file in MWORK"), std::string::npos)
      << restore.err;
  EXPECT_EQ(marked.board.database(), marked.marked);
  EXPECT_TRUE(marked.board.strayFiles().empty());
}

// The other way about: a run started while a restore works (held up at its rename) is refused
// with failure 70 and touches nothing; the restore then completes.
TEST(RestoreE2eTest, ARunStartedDuringARestoreIsRefused) {
  if (::access(kStrace, X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  const ScopedTempDir scratch;
  MarkedBoard marked(scratch);
  ASSERT_TRUE(marked.ok) << marked.why;
  const fs::path trace = scratch.path() / "trace";
  FareaEnd restore;
  const Wrapper heldUp{
      {"/usr/bin/env", "ASAN_OPTIONS=detect_leaks=0", kStrace, "-o", trace.string(), "-qq", "-e",
       "trace=flock,rename", "-e", "inject=rename:delay_enter=3000000"},
      trace};
  std::thread restoring([&] { restore = runFarea(heldUp, {"restore", marked.board.basePath()}); });
  // The trace shows the lock taken well before the rename is reached.
  const auto deadline = std::chrono::steady_clock::now() + e2e::kPatience;
  while (contentsOf(trace).find("LOCK_EX|LOCK_NB)") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  e2e::RunSetup setup = runOver(marked.board);
  setup.standardInputPiped = "y\n";
  const e2e::FinishedRun run = e2e::runToEnd(setup);
  restoring.join();

  EXPECT_EQ(run.end, e2e::ProcessEnd::exitedWith(70)) << run;
  EXPECT_EQ(restore.status, 0) << restore.err;
  EXPECT_EQ(marked.board.database(), marked.original);
  EXPECT_EQ(marked.board.backup(), marked.original);
}

// --- System calls refused or cut off ----------------------------------------------------------

struct CallFault {
  const char* name;
  const char* syscall;
  const char* injection;  // strace's inject= after the call's name, without when=
};

void PrintTo(const CallFault& fault, std::ostream* out) { *out << fault.name; }

// A report of farea's own: "(Error N at pgm-ctr: L)".
std::optional<std::pair<int, unsigned>> reportIn(const std::string& err) {
  const std::size_t at = err.rfind("(Error ");
  int code = 0;
  unsigned location = 0;
  if (at == std::string::npos ||
      std::sscanf(err.c_str() + at, "(Error %d at pgm-ctr: %u)", &code, &location) != 2) {
    return std::nullopt;
  }
  return std::pair{code, location};
}

// What one restore under a fault left, judged: FAREA.DAT whole, old or new, and an end that
// matches it.
std::vector<std::string> judge(const MarkedBoard& marked, const FareaEnd& end, bool killed) {
  std::vector<std::string> problems;
  const std::optional<Bytes> after = marked.board.database();
  const bool asItWas = after == marked.marked;
  const bool restored = after == marked.original;
  if (!asItWas && !restored) problems.push_back("FAREA.DAT neither as it was nor restored");
  if (marked.board.backup() != marked.original) problems.push_back("FAREA.002 changed");
  // The program never started: the dynamic loader met the fault opening a library.
  const bool neverStarted =
      end.err.find("error while loading shared libraries") != std::string::npos;
  if (killed || neverStarted) return problems;
  for (const std::string& stray : marked.board.strayFiles()) {
    problems.push_back("stray file " + stray);
  }
  if (end.status == 0) {
    if (!restored) problems.push_back("exit status 0, FAREA.DAT not restored");
    return problems;
  }
  const auto report = reportIn(end.err);
  if (!report || report->first != end.status) {
    problems.push_back("exit status " + std::to_string(end.status) +
                       " without its report: " + end.err);
  } else if (restored && report->second != 626) {
    // Only a failure after the rename (the directory's sync) finds the database restored.
    problems.push_back("restored, yet failed at " + std::to_string(report->second));
  }
  return problems;
}

class RestoreFaultE2eTest : public testing::TestWithParam<CallFault> {
 protected:
  void SetUp() override {
    if (::access(kStrace, X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  }
};

TEST_P(RestoreFaultE2eTest, FareaDatIsWholeOldOrWholeNew) {
  const CallFault& fault = GetParam();
  // One real run makes the board every restore below starts from.
  const ScopedTempDir ranIn;
  const MarkedBoard ran(ranIn);
  ASSERT_TRUE(ran.ok) << ran.why;
  const bool kills = std::string(fault.injection).find("SIGKILL") != std::string::npos;
  int runs = 0;
  int met = 0;
  std::map<std::string, int> ends;
  for (const char* repeat : kills ? std::vector<const char*>{""} : std::vector{"", "+"}) {
    for (int k = 1; k <= kMostCalls; ++k) {
      const ScopedTempDir scratch;
      const MarkedBoard marked(scratch, ran);
      const fs::path trace = scratch.path() / "trace";
      const FareaEnd end = runFarea(
          underStrace(trace, fault.syscall,
                      std::string(fault.injection) + ":when=" + std::to_string(k) + repeat),
          {"restore", marked.board.basePath()});
      const bool wasMet = end.faultLog.find("INJECTED") != std::string::npos || end.signal != 0;
      ++runs;
      if (wasMet) ++met;
      ++ends[end.signal != 0 ? "killed" : "exit " + std::to_string(end.status)];
      for (const std::string& problem : judge(marked, end, end.signal != 0)) {
        ADD_FAILURE() << fault.name << " call " << k << repeat << ": " << problem << "\n"
                      << end.err;
      }
      // A killed restore leaves at most a temporary, which the next restore clears away.
      if (end.signal != 0) {
        const FareaEnd next = runFarea({}, {"restore", marked.board.basePath()});
        EXPECT_EQ(next.status, 0) << next.err;
        EXPECT_EQ(marked.board.database(), marked.original);
        EXPECT_TRUE(marked.board.strayFiles().empty()) << fault.name << " call " << k;
      }
      if (!wasMet) break;
      ASSERT_LT(k, kMostCalls) << fault.name << ": still met at call " << k;
    }
  }
  std::cout << fault.name << ": " << runs << " restores, " << met << " meeting the fault; ends:";
  for (const auto& [end, count] : ends) std::cout << " " << end << " x" << count << ";";
  std::cout << "\n";
  EXPECT_GT(met, 0) << "the restore never made a " << fault.syscall << " call";
}

INSTANTIATE_TEST_SUITE_P(Calls, RestoreFaultE2eTest,
                         testing::Values(CallFault{"OpenEIO", "openat", "error=EIO"},
                                         CallFault{"OpenEACCES", "openat", "error=EACCES"},
                                         CallFault{"LockEAGAIN", "flock", "error=EAGAIN"},
                                         CallFault{"StatEIO", "newfstatat", "error=EIO"},
                                         CallFault{"ReadEIO", "pread64", "error=EIO"},
                                         CallFault{"DirectoryReadEIO", "getdents64", "error=EIO"},
                                         CallFault{"OwnerEPERM", "fchown", "error=EPERM"},
                                         CallFault{"OwnerEIO", "fchown", "error=EIO"},
                                         CallFault{"ModeEIO", "fchmod", "error=EIO"},
                                         CallFault{"WriteENOSPC", "pwrite64", "error=ENOSPC"},
                                         CallFault{"WriteEIO", "pwrite64", "error=EIO"},
                                         CallFault{"SyncEIO", "fsync", "error=EIO"},
                                         CallFault{"SyncENOSPC", "fsync", "error=ENOSPC"},
                                         CallFault{"LinkEIO", "linkat", "error=EIO"},
                                         CallFault{"RenameEACCES", "rename", "error=EACCES"},
                                         CallFault{"RenameEIO", "rename", "error=EIO"},
                                         CallFault{"CloseEIO", "close", "error=EIO"},
                                         CallFault{"KilledAtAWrite", "pwrite64", "signal=SIGKILL"},
                                         CallFault{"KilledAtASync", "fsync", "signal=SIGKILL"},
                                         CallFault{"KilledAtTheLink", "linkat", "signal=SIGKILL"},
                                         CallFault{"KilledAtTheRename", "rename", "signal=SIGKILL"},
                                         CallFault{"KilledAtAClose", "close", "signal=SIGKILL"}),
                         [](const testing::TestParamInfo<CallFault>& info) {
                           return std::string(info.param.name);
                         });

// --- Killed part-way through its write, by the kill shim -------------------------------------

// One area, so that the new database goes out in one write of a whole record, which the shim
// kills after letting some of its bytes through (as a power cut might) or none.
TEST(RestoreKillE2eTest, KilledPartWayThroughItsWriteTheRestoreLeavesTheOldDatabase) {
  if (kUnderAddressSanitizer) GTEST_SKIP() << "the shim cannot be preloaded ahead of ASan";
  const Bytes before = areaRecord(1, kFlagBit1, 0);
  const Bytes marked = fullyMarked(before, kRealRunCd);
  for (const char* torn : {"0", "1000", "4095", "-1"}) {
    const ScopedTempDir scratch;
    const RealBoard board(scratch.path(), {marked, before});
    const FareaEnd killed =
        runFarea({{"/usr/bin/env", std::string("LD_PRELOAD=") + CDMARK_KILL_SHIM,
                   "CDMARK_KILL_AT_WRITE=1", std::string("CDMARK_KILL_TORN_BYTES=") + torn},
                  {}},
                 {"restore", board.basePath()});
    EXPECT_EQ(killed.signal, SIGKILL) << torn << ": " << killed.err;
    EXPECT_EQ(board.database(), marked) << torn;
    EXPECT_EQ(board.backup(), before) << torn;
    EXPECT_TRUE(board.strayFiles().empty()) << torn;
    const FareaEnd again = runFarea({}, {"restore", board.basePath()});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(board.database(), before) << torn;
  }
}

// --- libfiu's wrappers failing the k-th call of a kind ---------------------------------------

#ifdef CDMARK_FIU_SHIM
constexpr const char* kNthCallShim = CDMARK_FIU_SHIM;
constexpr const char* kFiuWrappers = CDMARK_FIU_POSIX_PRELOAD;
#else
constexpr const char* kNthCallShim = nullptr;
constexpr const char* kFiuWrappers = nullptr;
#endif

struct FiuPoint {
  const char* name;
  const char* point;  // libfiu's name for the wrapped call
  int hostError;      // 0 where the point cuts a transfer short instead
};

void PrintTo(const FiuPoint& point, std::ostream* out) { *out << point.name; }

class RestoreFiuE2eTest : public testing::TestWithParam<FiuPoint> {
 protected:
  void SetUp() override {
    if (kUnderAddressSanitizer) {
      GTEST_SKIP() << "libfiu's wrappers cannot be preloaded ahead of AddressSanitizer's runtime";
    }
    if (kNthCallShim == nullptr) GTEST_SKIP() << "libfiu is not installed";
  }
};

TEST_P(RestoreFiuE2eTest, FareaDatIsWholeOldOrWholeNew) {
  const FiuPoint& point = GetParam();
  const ScopedTempDir ranIn;
  const MarkedBoard ran(ranIn);
  ASSERT_TRUE(ran.ok) << ran.why;
  int met = 0;
  for (const bool fromThenOn : {false, true}) {
    for (int k = 1; k <= kMostCalls; ++k) {
      const ScopedTempDir scratch;
      const MarkedBoard marked(scratch, ran);
      const fs::path log = scratch.path() / "met";
      // The shim enables its point from its constructor, after the wrappers are set up.
      const Wrapper wrapper{
          {"/usr/bin/env", std::string("LD_PRELOAD=") + kNthCallShim + " " + kFiuWrappers,
           std::string("CDMARK_FIU_POINT=") + point.point, "CDMARK_FIU_NTH=" + std::to_string(k),
           "CDMARK_FIU_ERRNO=" + std::to_string(point.hostError),
           std::string("CDMARK_FIU_REPEAT=") + (fromThenOn ? "1" : "0"),
           "CDMARK_FIU_MET=" + log.string()},
          log};
      const FareaEnd end = runFarea(wrapper, {"restore", marked.board.basePath()});
      const bool wasMet = !end.faultLog.empty();
      if (wasMet) ++met;
      for (const std::string& problem : judge(marked, end, false)) {
        ADD_FAILURE() << point.name << " call " << k << (fromThenOn ? "+" : "") << ": " << problem
                      << "\n"
                      << end.err;
      }
      if (!wasMet) break;
      ASSERT_LT(k, kMostCalls) << point.name << ": still met at call " << k;
    }
  }
  EXPECT_GT(met, 0) << "the restore never called " << point.point;
}

INSTANTIATE_TEST_SUITE_P(Points, RestoreFiuE2eTest,
                         testing::Values(FiuPoint{"OpenEIO", "posix/io/oc/open", EIO},
                                         FiuPoint{"PreadEIO", "posix/io/rw/pread", EIO},
                                         FiuPoint{"PreadInPieces", "posix/io/rw/pread/reduce", 0},
                                         FiuPoint{"PwriteEIO", "posix/io/rw/pwrite", EIO},
                                         FiuPoint{"PwriteENOSPC", "posix/io/rw/pwrite", ENOSPC},
                                         FiuPoint{"PwriteCutShort", "posix/io/rw/pwrite/reduce", 0},
                                         FiuPoint{"FsyncEIO", "posix/io/sync/fsync", EIO},
                                         FiuPoint{"RenameEIO", "posix/io/dir/rename", EIO},
                                         FiuPoint{"CloseEIO", "posix/io/oc/close", EIO}),
                         [](const testing::TestParamInfo<FiuPoint>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace cdmark::hardening
