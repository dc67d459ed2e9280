// The real program where the host is short of what the screen and the speaker usually take: no
// thread can be started, and a terminal that claims an absurd size under a small address space.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/board_files.h"
#include "hardening/real_runs.h"
#include "support/scoped_temp_dir.h"

namespace cdmark::hardening {
namespace {

using e2e::areaBytes;
using e2e::AreaBytes;
using e2e::kFlagBit1;

// `limits` run by bash before it becomes the program, started on `arguments`.
e2e::FinishedRun runUnder(const std::string& limits, std::vector<std::string> arguments) {
  std::vector<std::string> argv = {"/bin/bash", "-c", limits + " && exec \"$0\" \"$@\"",
                                   CDMARK_BINARY};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return runWrappedInPty(std::move(argv));
}

// A thread's stack is as large as the stack limit: with 1 GB of it in 900 MB of address space
// no thread can be started, as under a process or pids limit. The tones still sound, by the
// terminal's bell.
TEST(ThreadlessRunE2eTest, BeepsWithoutAThreadAndEndsNormally) {
  if (kUnderAddressSanitizer) GTEST_SKIP() << "the sanitizer needs far more address space";
  const ScopedTempDir dir;
  e2e::Board(dir.path() / "BOARD").lay({areaBytes(1, kFlagBit1, 0)});
  const e2e::FinishedRun run =
      runUnder("ulimit -s 1000000 && ulimit -v 900000", {(dir.path() / "BOARD").string(), "0"});
  EXPECT_EQ(run.end.kind, e2e::ProcessEnd::Kind::exited) << run;
  EXPECT_EQ(run.row(1), "Invalid Offline CD Number!") << run;
  EXPECT_EQ(run.bells, 3) << run;
  EXPECT_EQ(run.modeAtEnd, run.modeAtStart) << run;
}

// The screen is at most 255 x 255 whatever the terminal claims, so a run on a terminal of
// 65535 x 65535 fits in 300 MB of address space and marks the board.
TEST(HugeTerminalRunE2eTest, ScreenStaysSmallAndThePassRuns) {
  if (kUnderAddressSanitizer) GTEST_SKIP() << "the sanitizer needs far more address space";
  const ScopedTempDir dir;
  const e2e::Board board(dir.path() / "BOARD");
  const std::vector<AreaBytes> original = {areaBytes(1, kFlagBit1, 0), areaBytes(2, 0, 0)};
  board.lay(original);
  const e2e::FinishedRun run = runUnder("stty rows 65535 cols 65535 && ulimit -v 300000",
                                        {board.base().string(), std::to_string(kRealRunCd)});
  EXPECT_EQ(run.end, e2e::ProcessEnd::exitedWith(0)) << run;
  EXPECT_EQ(e2e::differencesBetween(board.areas(), e2e::afterMarking(original, kRealRunCd)),
            std::vector<std::string>{});
  EXPECT_EQ(run.modeAtEnd, run.modeAtStart) << run;
}

}  // namespace
}  // namespace cdmark::hardening
