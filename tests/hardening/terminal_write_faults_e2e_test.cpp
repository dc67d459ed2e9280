// The real program when its writes to the terminal fail (injected by strace): a write cut short
// by a signal or refused for the moment is made again once the terminal can take it; one that
// fails now and then is tried again; a terminal whose writes keep failing counts as gone, and a
// question asked on it takes the empty answer instead of waiting for an answer to a question it
// never showed. The terminal's mode comes back in every case.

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

std::vector<AreaBytes> boardThatAsks() {
  return {areaBytes(1, kFlagBit1, kCd), areaBytes(2, kFlagBit1, 0), areaBytes(3, kFlagBit1, 0)};
}

struct WriteFaultRun {
  e2e::ProcessEnd end;
  bool questionShown = false;
  e2e::TerminalMode modeAtStart;
  e2e::TerminalMode modeAtEnd;
  std::string screen;
};

// cdmark on a fresh board below `dir` under strace; the question is answered y when it shows.
WriteFaultRun runTraced(const ScopedTempDir& dir, const std::vector<std::string>& straceOptions) {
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
  WriteFaultRun run;
  session.waitUntil([&] {
    run.questionShown = session.screenText().find(e2e::kQuestion) != std::string::npos;
    return run.questionShown;
  });
  if (run.questionShown) session.send("y\r");
  run.end = session.waitForExit();
  run.modeAtStart = session.modeAtStart();
  run.modeAtEnd = session.termiosOfTerminal();
  run.screen = session.screenText();
  return run;
}

// The number, counted from 1 among the write calls of the program's main thread (the first
// process in the trace), of the first write that holds `text`.
int writeHolding(const std::filesystem::path& trace, const std::string& text) {
  std::ifstream in(trace);
  std::string line;
  std::string mainThread;
  int writes = 0;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string pid;
    fields >> pid;
    if (mainThread.empty()) mainThread = pid;
    if (pid != mainThread || line.find(" write(") == std::string::npos) continue;
    ++writes;
    if (line.find(text) != std::string::npos) return writes;
  }
  return 0;
}

struct WriteFaultCase {
  const char* name;
  const char* failedWrite;  // the text of the first write that fails
  const char* error;
  bool everyLaterWriteFails;
  bool questionShown;
  int exitStatus;
  bool marked;
};

const std::vector<WriteFaultCase>& writeFaultCases() {
  static const std::vector<WriteFaultCase> cases = {
      {"PromptCutShortBySignal", "Continue", "EINTR", false, true, 0, true},
      {"PromptNotTakenYet", "Continue", "EAGAIN", false, true, 0, true},
      {"PromptFailsOnce", "Continue", "EIO", false, true, 0, true},
      {"PromptAndEveryLaterWriteFail", "Continue", "EIO", true, false, 1, false},
      {"PassLineAndEveryLaterWriteFail", "Processing File Area", "EIO", true, true, 0, true},
  };
  return cases;
}

class TerminalWriteFaultE2eTest : public ::testing::TestWithParam<WriteFaultCase> {};

TEST_P(TerminalWriteFaultE2eTest, EndsAsItShouldWithTheModeGivenBack) {
  if (!std::filesystem::exists(kStrace)) GTEST_SKIP() << "strace is not installed";
  if (kUnderAddressSanitizer) GTEST_SKIP() << "the sanitizer's leak check cannot run traced";
  const WriteFaultCase& c = GetParam();
  int call = 0;
  {
    const ScopedTempDir dir;
    const WriteFaultRun survey =
        runTraced(dir, {"-o", (dir.path() / "trace").string(), "-e", "trace=write"});
    ASSERT_EQ(survey.end, e2e::ProcessEnd::exitedWith(0)) << survey.screen;
    call = writeHolding(dir.path() / "trace", c.failedWrite);
  }
  ASSERT_GT(call, 0);
  const ScopedTempDir dir;
  const std::string when = std::to_string(call) + (c.everyLaterWriteFails ? "+" : "");
  const WriteFaultRun run =
      runTraced(dir, {"-o", "/dev/null", "-e", "trace=write", "-e",
                      std::string("inject=write:error=") + c.error + ":when=" + when});
  EXPECT_EQ(run.end, e2e::ProcessEnd::exitedWith(c.exitStatus)) << run.screen;
  EXPECT_EQ(run.questionShown, c.questionShown) << run.screen;
  EXPECT_EQ(run.modeAtEnd, run.modeAtStart) << run.screen;
  EXPECT_EQ(e2e::Board(dir.path() / "BOARD").areas(),
            c.marked ? e2e::afterMarking(boardThatAsks(), kCd) : boardThatAsks());
}

INSTANTIATE_TEST_SUITE_P(Faults, TerminalWriteFaultE2eTest, ::testing::ValuesIn(writeFaultCases()),
                         [](const ::testing::TestParamInfo<WriteFaultCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace cdmark::hardening
