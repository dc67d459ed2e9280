// The real program when the terminal's system calls fail (injected by strace): setting its mode
// cut short by a signal (EINTR), at the start and at the end, must still take; reading the
// answer failing (EIO, the terminal gone) gives the empty answer instead of a wait for ever.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/board_files.h"
#include "e2e/board_runs.h"
#include "e2e/pty_session.h"
#include "hardening/real_runs.h"
#include "support/scoped_temp_dir.h"

namespace cdmark::hardening {
namespace {

using e2e::areaBytes;
using e2e::AreaBytes;
using e2e::kFlagBit1;

constexpr char kStrace[] = "/usr/bin/strace";
constexpr std::int16_t kCd = 77;

// Area 1 is on the CD already, so the run asks, and the answer must come in raw mode.
std::vector<AreaBytes> boardThatAsks() {
  return {areaBytes(1, kFlagBit1, kCd), areaBytes(2, kFlagBit1, 0)};
}

struct TracedRun {
  e2e::ProcessEnd end;
  std::string question;  // the question's row once answered
  e2e::TerminalMode modeAtStart;
  e2e::TerminalMode modeAtEnd;
  std::string screen;
};

// cdmark on a fresh board below `dir` under strace with `straceOptions`, the question answered y.
TracedRun runTraced(const ScopedTempDir& dir, std::vector<std::string> straceOptions) {
  e2e::Board(dir.path() / "BOARD").lay(boardThatAsks());
  std::ofstream(dir.path() / "alsa.conf").flush();
  e2e::SessionOptions options;
  options.argv = {kStrace, "-f"};
  options.argv.insert(options.argv.end(), straceOptions.begin(), straceOptions.end());
  options.argv.insert(options.argv.end(), {CDMARK_BINARY, "BOARD", "77"});
  options.workingDirectory = dir.path();
  options.removeFromEnvironment = {"COMSPEC"};
  options.setEnvironment["ALSA_CONFIG_PATH"] = (dir.path() / "alsa.conf").string();
  options.standardErrorFile = dir.path() / "stderr";
  e2e::PtySession session(options);
  e2e::answerQuestion(session, "y");
  TracedRun run;
  run.end = session.waitForExit();
  run.question = session.row(4);
  run.modeAtStart = session.modeAtStart();
  run.modeAtEnd = session.termiosOfTerminal();
  run.screen = session.screenText();
  return run;
}

// The numbers, counted from 1 among the ioctl calls of the program's main thread (the first
// process in the trace), of the calls that set the terminal's mode.
std::vector<int> modeSettingCalls(const std::filesystem::path& trace) {
  std::ifstream in(trace);
  std::string line;
  std::string mainThread;
  std::vector<int> calls;
  int ioctls = 0;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string pid;
    fields >> pid;
    if (mainThread.empty()) mainThread = pid;
    if (pid != mainThread || line.find(" ioctl(") == std::string::npos) continue;
    ++ioctls;
    if (line.find("TCSETSW") != std::string::npos) calls.push_back(ioctls);
  }
  return calls;
}

// The numbers, counted from 1 among the read calls of the program's main thread, of the reads
// of the terminal (the descriptor /dev/tty was opened on).
std::vector<int> terminalReads(const std::filesystem::path& trace) {
  std::ifstream in(trace);
  std::string line;
  std::string mainThread;
  std::string ttyRead;
  std::vector<int> calls;
  int reads = 0;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string pid;
    fields >> pid;
    if (mainThread.empty()) mainThread = pid;
    if (pid != mainThread) continue;
    if (line.find("\"/dev/tty\"") != std::string::npos) {
      ttyRead = " read(" + line.substr(line.rfind("= ") + 2) + ",";
    }
    if (line.find(" read(") == std::string::npos) continue;
    ++reads;
    if (!ttyRead.empty() && line.find(ttyRead) != std::string::npos) calls.push_back(reads);
  }
  return calls;
}

TEST(TerminalReadFaultE2eTest, FailingReadAtTheQuestionGivesTheEmptyAnswer) {
  if (!std::filesystem::exists(kStrace)) GTEST_SKIP() << "strace is not installed";
  if (kUnderAddressSanitizer) GTEST_SKIP() << "the sanitizer's leak check cannot run traced";
  std::vector<int> reads;
  {
    const ScopedTempDir dir;
    const TracedRun survey =
        runTraced(dir, {"-o", (dir.path() / "trace").string(), "-e", "trace=openat,read"});
    ASSERT_EQ(survey.end, e2e::ProcessEnd::exitedWith(0)) << survey.screen;
    reads = terminalReads(dir.path() / "trace");
  }
  ASSERT_FALSE(reads.empty());
  const ScopedTempDir dir;
  const TracedRun run = runTraced(dir, {"-o", "/dev/null", "-e", "trace=read", "-e",
                                        "inject=read:error=EIO:when=" + std::to_string(reads[0])});
  EXPECT_EQ(run.end, e2e::ProcessEnd::exitedWith(1)) << run.screen;
  EXPECT_EQ(run.question, "Continue [Y/N]?") << run.screen;
  EXPECT_EQ(run.modeAtEnd, run.modeAtStart) << run.screen;
  EXPECT_EQ(e2e::Board(dir.path() / "BOARD").areas(), boardThatAsks());
}

TEST(TerminalModeFaultE2eTest, ModeIsSetAndGivenBackWhenASignalCutsTheCallShort) {
  if (!std::filesystem::exists(kStrace)) GTEST_SKIP() << "strace is not installed";
  // The leak checker refuses to run under a tracer.
  if (kUnderAddressSanitizer) GTEST_SKIP() << "the sanitizer's leak check cannot run traced";
  std::vector<int> calls;
  {
    const ScopedTempDir dir;
    const TracedRun survey =
        runTraced(dir, {"-o", (dir.path() / "trace").string(), "-e", "trace=ioctl"});
    ASSERT_EQ(survey.end, e2e::ProcessEnd::exitedWith(0)) << survey.screen;
    calls = modeSettingCalls(dir.path() / "trace");
  }
  // Raw at the start, the found mode at the end: at least those two.
  ASSERT_GE(calls.size(), 2u);
  for (int call : calls) {
    SCOPED_TRACE("ioctl call " + std::to_string(call) + " fails with EINTR");
    const ScopedTempDir dir;
    const TracedRun run = runTraced(dir, {"-o", "/dev/null", "-e", "trace=ioctl", "-e",
                                          "inject=ioctl:error=EINTR:when=" + std::to_string(call)});
    EXPECT_EQ(run.end, e2e::ProcessEnd::exitedWith(0)) << run.screen;
    EXPECT_EQ(run.question, "Continue [Y/N]? y") << run.screen;
    EXPECT_EQ(run.modeAtEnd, run.modeAtStart) << run.screen;
    EXPECT_EQ(e2e::Board(dir.path() / "BOARD").areas(), e2e::afterMarking(boardThatAsks(), kCd));
  }
}

}  // namespace
}  // namespace cdmark::hardening
