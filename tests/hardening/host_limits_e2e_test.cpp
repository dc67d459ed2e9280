// Limits the host sets on the real program: a file-size limit below the database and closed
// standard descriptors. Each must end the run through the failure report with the terminal
// given back, a record never torn, and no file of the board taking a standard stream's place.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/board_files.h"
#include "e2e/board_runs.h"
#include "e2e/cdmark_run.h"
#include "support/scoped_temp_dir.h"
#include "e2e/suite_runs.h"
#include "failure/failure_codes.h"

namespace cdmark::hardening {
namespace {

using e2e::AreaBytes;

constexpr std::int16_t kCd = 7;
constexpr int kAreas = 8;
// The limit falls inside area 5: areas 1 to 4 can be written whole, area 5 only in part.
constexpr std::uint64_t kLimitInsideArea5 = 4 * e2e::kAreaSize + 1000;

std::vector<AreaBytes> eligibleAreas() {
  std::vector<AreaBytes> areas;
  for (int n = 1; n <= kAreas; ++n) areas.push_back(e2e::areaBytes(n, e2e::kFlagBit1, 0));
  return areas;
}

// The first `marked` areas marked on the CD, the others as they were.
std::vector<AreaBytes> markedUpTo(std::vector<AreaBytes> areas, int marked) {
  for (int n = 0; n < marked; ++n) areas[n] = e2e::markedOnCd(areas[n], kCd);
  return areas;
}

bool reported(const e2e::FinishedRun& run, int code) {
  const std::string report = "Error " + std::to_string(code);
  for (const std::string& row : run.rows) {
    if (row.rfind(report, 0) == 0) return true;
  }
  return run.standardError.find(report) != std::string::npos;
}

// Board in a directory of its own; the backup is made by an interpreter that lifts the limit
// for itself, so that the limit is met by the marking pass.
struct LimitedBoard {
  ScopedTempDir dir;
  e2e::Board board{dir.path() / "BOARD"};
  std::vector<AreaBytes> before = eligibleAreas();

  LimitedBoard() { board.lay(before); }

  e2e::RunSetup setup() const {
    e2e::RunSetup setup;
    setup.arguments = {"BOARD", std::to_string(kCd)};
    setup.workingDirectory = dir.path();
    setup.fileSizeLimit = kLimitInsideArea5;
    return setup;
  }
  e2e::RunSetup setupWithCopyingInterpreter() const {
    const auto interpreter = dir.path() / "copying-shell";
    e2e::writeShellScript(interpreter, "ulimit -f unlimited\ncp '" + board.database().string() +
                                           "' '" + board.backup().string() + "'\n");
    e2e::RunSetup limited = setup();
    limited.setEnvironment["COMSPEC"] = interpreter.string();
    return limited;
  }
};

constexpr int kDiskFull = static_cast<int>(FailureCode::diskFull);

TEST(FileSizeLimitE2eTest, InTheBuiltInCopyEndsThroughTheReportWithNothingMarked) {
  const LimitedBoard limited;
  const e2e::FinishedRun run = e2e::runToEnd(limited.setup());

  ASSERT_EQ(run.end.kind, e2e::ProcessEnd::Kind::exited) << run;
  EXPECT_NE(run.end.value, 0) << run;
  EXPECT_TRUE(reported(run, run.end.value)) << run;
  EXPECT_EQ(run.modeAtEnd, run.modeAtStart) << run;
  EXPECT_EQ(e2e::differencesBetween(limited.board.areas(), limited.before),
            std::vector<std::string>{});
}

TEST(FileSizeLimitE2eTest, InsideARecordFailsAsADiskFullWithTheRecordWhole) {
  const LimitedBoard limited;
  const e2e::FinishedRun run = e2e::runToEnd(limited.setupWithCopyingInterpreter());

  EXPECT_EQ(run.end, e2e::ProcessEnd::exitedWith(kDiskFull)) << run;
  EXPECT_TRUE(reported(run, kDiskFull)) << run;
  EXPECT_EQ(run.modeAtEnd, run.modeAtStart) << run;
  EXPECT_EQ(e2e::differencesBetween(limited.board.areas(), markedUpTo(limited.before, 4)),
            std::vector<std::string>{});
  EXPECT_EQ(e2e::differencesBetween(limited.board.backupAreas(), limited.before),
            std::vector<std::string>{});
}

// Each standard stream closed, with no terminal to draw on (rows then go to standard error),
// and the pass failing at area 5: only areas 1 to 4 change, by their two fields.
struct ClosedStreamCase {
  std::string name;
  int descriptor;
};

class ClosedStreamE2eTest : public testing::TestWithParam<ClosedStreamCase> {};

TEST_P(ClosedStreamE2eTest, NoBoardFileTakesItsPlace) {
  const LimitedBoard limited;
  e2e::RunSetup setup = limited.setupWithCopyingInterpreter();
  setup.setEnvironment["TERM"] = "dumb";
  setup.closedDescriptors = {GetParam().descriptor};
  const e2e::FinishedRun run = e2e::runToEnd(setup);

  EXPECT_EQ(run.end, e2e::ProcessEnd::exitedWith(kDiskFull)) << run;
  EXPECT_EQ(run.modeAtEnd, run.modeAtStart) << run;
  EXPECT_EQ(e2e::differencesBetween(limited.board.areas(), markedUpTo(limited.before, 4)),
            std::vector<std::string>{});
  EXPECT_EQ(e2e::differencesBetween(limited.board.backupAreas(), limited.before),
            std::vector<std::string>{});
  EXPECT_EQ(limited.board.filesInMwork().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Streams, ClosedStreamE2eTest,
                         testing::Values(ClosedStreamCase{"StandardInput", 0},
                                         ClosedStreamCase{"StandardOutput", 1},
                                         ClosedStreamCase{"StandardError", 2}),
                         e2e::nameOf<ClosedStreamCase>);

}  // namespace
}  // namespace cdmark::hardening
