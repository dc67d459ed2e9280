// The real program, with no seam between it and the host, over a board in a temporary
// directory, while libfiu's POSIX wrappers make one kind of system call fail: the k-th call,
// once and then from then on, with k rising until a run no longer meets the fault. Each run
// must leave every record as it was or exactly marked and FAREA.002 never half written, end
// through the failure report with that code as its exit status, and give the terminal back.

#include <gtest/gtest.h>

#include <cerrno>
#include <iostream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/cdmark_run.h"
#include "hardening/real_runs.h"
#include "support/scoped_temp_dir.h"

namespace cdmark::hardening {
namespace {

#ifdef CDMARK_FIU_SHIM
constexpr const char* kNthCallShim = CDMARK_FIU_SHIM;
constexpr const char* kFiuWrappers = CDMARK_FIU_POSIX_PRELOAD;
#else
constexpr const char* kNthCallShim = nullptr;
constexpr const char* kFiuWrappers = nullptr;
#endif

// Calls counted from the program's start: a run makes fewer than this many of any one kind.
constexpr int kMostCalls = 200;

struct FailurePoint {
  const char* name;
  const char* point;  // libfiu's name for the wrapped call
  int hostError;      // the errno the call gives; 0 where the point cuts a transfer short instead
  // The base path typed in another case than the board's directory has, so that every name is
  // found by reading the directory: the runs that fail directory reads need it.
  bool typedInOtherCase = false;
};

void PrintTo(const FailurePoint& point, std::ostream* out) { *out << point.name; }

BoardBefore boardForFaults() {
  return {joined({areaRecord(1, kFlagBit1, 0), areaRecord(2, 0x00, 5),
                  areaRecord(3, kFlagBit1 | kOfflineFlag, 3), areaRecord(4, kFlagBit1, 9),
                  areaRecord(5, 0x13, 0), Bytes(1000, 0xA5)}),
          joined({areaRecord(11, kFlagBit1, 0)})};
}

class RealFaultsE2eTest : public ::testing::TestWithParam<FailurePoint> {
 protected:
  void SetUp() override {
    if (kUnderAddressSanitizer) {
      GTEST_SKIP() << "libfiu's wrappers cannot be preloaded ahead of AddressSanitizer's runtime";
    }
    if (kNthCallShim == nullptr) {
      GTEST_SKIP() << "libfiu is not installed (Debian: libfiu-dev fiu-utils)";
    }
  }

  struct Outcome {
    bool met = false;
    std::string end;  // "exit 0", or the report's code and location
    std::vector<std::string> lost;
    std::vector<std::string> misended;
  };

  static Outcome runWithFault(const FailurePoint& point, int k, bool fromThenOn) {
    Outcome outcome;
    ScopedTempDir scratch;
    const BoardBefore before = boardForFaults();
    const RealBoard board(scratch.path(), before);
    const auto met = scratch.path() / "met";
    // The shim enables its point from its constructor, which must run after the wrappers are
    // set up: it comes first in the list.
    e2e::RunSetup setup =
        runOver(board, {{"LD_PRELOAD", std::string(kNthCallShim) + " " + kFiuWrappers},
                        {"CDMARK_FIU_POINT", point.point},
                        {"CDMARK_FIU_NTH", std::to_string(k)},
                        {"CDMARK_FIU_ERRNO", std::to_string(point.hostError)},
                        {"CDMARK_FIU_REPEAT", fromThenOn ? "1" : "0"},
                        {"CDMARK_FIU_MET", met.string()}});
    if (point.typedInOtherCase) setup.arguments.front() = (scratch.path() / "BOARD").string();
    const e2e::FinishedRun run = e2e::runToEnd(setup);
    outcome.met = !bytesOfFile(met).value_or(Bytes()).empty();
    const std::optional<Report> report = reportOf(run);
    outcome.end = report ? std::to_string(report->code) + " at " + std::to_string(report->location)
                         : "exit " + std::to_string(run.end.value);
    const BoardAfter after = judgeBoard(board, before);
    outcome.lost = after.lost;
    outcome.misended = howItEnded(run, after, codesForHostError(point.hostError));
    if (!outcome.met && run.end != e2e::ProcessEnd::exitedWith(0)) {
      outcome.misended.push_back("did not complete though the fault was never met");
    }
    if (!outcome.lost.empty() || !outcome.misended.empty()) {
      std::ostringstream shown;
      shown << run;
      outcome.misended.push_back(shown.str());
    }
    return outcome;
  }
};

TEST_P(RealFaultsE2eTest, EveryCallFailingLeavesTheBoardWholeAndEndsAsTheTablesSay) {
  const FailurePoint& point = GetParam();
  int runs = 0;
  int met = 0;
  int lost = 0;
  std::map<std::string, int> ends;
  for (const bool fromThenOn : {false, true}) {
    for (int k = 1; k <= kMostCalls; ++k) {
      const Outcome outcome = runWithFault(point, k, fromThenOn);
      ++runs;
      if (outcome.met) ++met;
      ++ends[outcome.end];
      if (!outcome.lost.empty()) ++lost;
      const char* repeat = fromThenOn ? "from then on" : "once";
      for (const auto* problems : {&outcome.lost, &outcome.misended}) {
        for (const std::string& problem : *problems) {
          ADD_FAILURE() << point.point << " call " << k << ", " << repeat << ": " << problem;
        }
      }
      if (!outcome.met) break;
      ASSERT_LT(k, kMostCalls) << "the fault was still met at call " << k;
    }
  }
  std::cout << "libfiu " << point.point << " errno " << point.hostError << ": " << runs << " runs, "
            << met << " meeting the fault, " << lost << " lost anything; ends:";
  for (const auto& [end, count] : ends) std::cout << " " << end << " x" << count << ";";
  std::cout << "\n";
  RecordProperty("runs", runs);
  RecordProperty("runs_that_lost_anything", lost);
  EXPECT_EQ(lost, 0);
}

INSTANTIATE_TEST_SUITE_P(
    LibfiuPoints, RealFaultsE2eTest,
    ::testing::Values(FailurePoint{"OpenENOENT", "posix/io/oc/open", ENOENT},
                      FailurePoint{"OpenEACCES", "posix/io/oc/open", EACCES},
                      FailurePoint{"OpenEMFILE", "posix/io/oc/open", EMFILE},
                      FailurePoint{"OpenEROFS", "posix/io/oc/open", EROFS},
                      FailurePoint{"OpenEIO", "posix/io/oc/open", EIO},
                      FailurePoint{"PreadEIO", "posix/io/rw/pread", EIO},
                      FailurePoint{"PreadInPieces", "posix/io/rw/pread/reduce", 0},
                      FailurePoint{"OpendirEIO", "posix/io/dir/opendir", EIO, true},
                      FailurePoint{"OpendirEACCES", "posix/io/dir/opendir", EACCES, true},
                      FailurePoint{"ReaddirEIO", "posix/io/dir/readdir", EIO, true},
                      FailurePoint{"PwriteEIO", "posix/io/rw/pwrite", EIO},
                      FailurePoint{"PwriteENOSPC", "posix/io/rw/pwrite", ENOSPC},
                      FailurePoint{"PwriteEROFS", "posix/io/rw/pwrite", EROFS},
                      FailurePoint{"PwriteCutShort", "posix/io/rw/pwrite/reduce", 0},
                      FailurePoint{"CloseEIO", "posix/io/oc/close", EIO},
                      FailurePoint{"FsyncEIO", "posix/io/sync/fsync", EIO},
                      FailurePoint{"FsyncENOSPC", "posix/io/sync/fsync", ENOSPC},
                      FailurePoint{"RenameEACCES", "posix/io/dir/rename", EACCES},
                      FailurePoint{"RenameEROFS", "posix/io/dir/rename", EROFS}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cdmark::hardening
