/*
 * Checks how another program is started and waited for, mostly with small shell scripts that write
 * what they saw into files of a temporary directory. runAndWait returns only after the program has
 * ended, so those files can be read straight afterwards. The tests follow what crosses the border:
 * arguments, environment and signal state going in, exit status or a DOS error coming back, and
 * the caller's own signal handling, which is changed only while the program runs.
 */
#include "host/posix/posix_program_runner.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "host/posix/posix_signals.h"
#include "host_test_support.h"

namespace cdmark::host {
namespace {

using host_test::readWholeFile;
using host_test::ScopedEnv;
using host_test::TempDir;

class PosixProgramRunnerTest : public ::testing::Test {
 protected:
  // A shell script in the temporary directory, ready to run.
  std::string script(const std::string& name, const std::string& body) {
    // A written file is not executable by itself, so the permissions are set as well; without them
    // the start would be refused with error 5.
    const std::filesystem::path file = dir_.write(name, "#!/bin/sh\n" + body);
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    return file.string();
  }
  std::string output(const std::string& name) { return readWholeFile(dir_.path() / name); }
  std::string outPath(const std::string& name) { return (dir_.path() / name).string(); }

  TempDir dir_;
  PosixProgramRunner runner_;
};

TEST_F(PosixProgramRunnerTest, ProgramGetsExactlyTheArguments) {
  const std::string program =
      script("args.sh",
             "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" + outPath("args.txt") + "'\n");
  // A long argument beside an empty one, one with double spaces and one full of shell characters.
  // Brackets and line ends in the output show where each begins and ends, so splitting, joining or
  // expansion would be seen.
  const std::string command(124, 'x');
  const HostResult<int> result = runner_.runAndWait(
      program,
      {program, "/C", "COPY C:\\BBS\\MWORK\\FAREA.DAT  FAREA.002 ", "", "*?;|&$HOME", command});
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(output("args.txt"),
            "[/C]\n[COPY C:\\BBS\\MWORK\\FAREA.DAT  FAREA.002 ]\n[]\n"
            "[*?;|&$HOME]\n[" +
                command + "]\n");
}

TEST_F(PosixProgramRunnerTest, ProgramNameIsTheFirstArgument) {
  // The path decides what is run, the first argument only what it is called. /proc separates
  // arguments with zero bytes, which become line ends here; "COMMAND.COM" and its line end make
  // the 12 characters compared.
  const HostResult<int> result = runner_.runAndWait(
      "/bin/sh", {"COMMAND.COM", "-c",
                  "tr '\\0' '\\n' < /proc/$$/cmdline > '" + outPath("cmdline.txt") + "'"});
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(output("cmdline.txt").substr(0, 12), "COMMAND.COM\n");
}

TEST_F(PosixProgramRunnerTest, ProgramGetsACopyOfTheEnvironment) {
  ScopedEnv comspec("COMSPEC", "/bin/command");
  ScopedEnv mark("CDMARK_TEST_MARK", "a value with spaces");
  const std::string program =
      script("env.sh",
             "printf '%s|%s' \"$CDMARK_TEST_MARK\" \"$COMSPEC\" > '" + outPath("env.txt") + "'\n");
  ASSERT_TRUE(runner_.runAndWait(program, {program}).ok());
  EXPECT_EQ(output("env.txt"), "a value with spaces|/bin/command");
}

TEST_F(PosixProgramRunnerTest, AnswerIsTheExitStatus) {
  const std::string program = script("status.sh", "exit \"$1\"\n");
  for (const int status : {0, 1, 7, 255}) {
    const HostResult<int> result = runner_.runAndWait(program, {program, std::to_string(status)});
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value(), status);
  }
  const std::string killed = script("killed.sh", "kill -KILL $$\n");
  // A program ended by a signal has no exit status of its own; it answers as a shell would, 128 +
  // 9 = 137 for SIGKILL.
  EXPECT_EQ(runner_.runAndWait(killed, {killed}).value(), 128 + SIGKILL);
}

TEST_F(PosixProgramRunnerTest, ProgramThatCannotStartIsADosError) {
  const std::string notExecutable = dir_.write("plain.txt", "#!/bin/sh\n").string();
  struct Case {
    std::string program;
    int dosError;
  };
  const Case cases[] = {
      {outPath("missing.com"), 2},              // no such file
      {outPath("missing-dir/command.com"), 2},  // no such directory
      {notExecutable + "/command.com", 2},      // a file where a directory should be
      {notExecutable, 5},                       // not executable
      {dir_.path().string(), 5},                // a directory
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    const HostResult<int> result = runner_.runAndWait(c.program, {c.program, "/C", "COPY A B"});
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), DosError{c.dosError});
  }
}

TEST(PosixProgramRunnerErrorsTest, RefusalsMapToDosErrors) {
  // Called directly, since a real start cannot be made to run out of memory at will. The last two
  // refusals map to 0.
  const std::pair<int, int> cases[] = {{ENOENT, 2}, {ENOTDIR, 2}, {ENOMEM, 8}, {EACCES, 5},
                                       {EPERM, 5},  {E2BIG, 0},   {ENOEXEC, 0}};
  for (const auto& [errorNumber, dosError] : cases) {
    EXPECT_EQ(dosErrorForSpawnFailure(errorNumber), DosError{dosError}) << errorNumber;
  }
}

// Takes a hexadecimal mask from the text of /proc/self/status. A field that is not found gives all
// ones, so the tests for zero fail instead of passing by accident.
std::uint64_t statusMask(const std::string& status, const std::string& field) {
  std::istringstream lines(status);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(field + ":", 0) == 0)
      return std::stoull(line.substr(field.size() + 1), nullptr, 16);
  }
  return ~std::uint64_t{0};
}

// Signals count from 1 and bits from 0: SIGTERM, 15, is bit 14, or 0x4000.
std::uint64_t bit(int signalNumber) { return std::uint64_t{1} << (signalNumber - 1); }

TEST_F(PosixProgramRunnerTest, ChildStartsWithDefaultSignalsAndNoneBlocked) {
  PosixSignals signals;  // this program catches the break signals and ignores SIGPIPE
  // A blocked signal is inherited by a started program unless it is reset, so one is blocked here
  // on purpose to see it cleared.
  sigset_t blockTerm;
  sigemptyset(&blockTerm);
  sigaddset(&blockTerm, SIGTERM);
  sigset_t previousMask;
  pthread_sigmask(SIG_BLOCK, &blockTerm, &previousMask);

  const std::string program =
      script("signals.sh", "exec cat /proc/self/status > '" + outPath("status.txt") + "'\n");
  ASSERT_TRUE(runner_.runAndWait(program, {program}).ok());
  pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);

  const std::string status = output("status.txt");
  // Only these signals are checked for being ignored, since others may have been ignored before
  // the tests began. The blocked mask below must be empty altogether.
  const std::uint64_t ours = bit(SIGINT) | bit(SIGQUIT) | bit(SIGTERM) | bit(SIGHUP) | bit(SIGPIPE);
  EXPECT_EQ(statusMask(status, "SigIgn") & ours, 0u);
  EXPECT_EQ(statusMask(status, "SigBlk"), 0u);
}

// As with system(): Ctrl+C or Ctrl+\ typed for the command is the command's business.
TEST_F(PosixProgramRunnerTest, KeyboardSignalsAreIgnoredWhileTheChildRuns) {
  PosixSignals signals;
  // $PPID is this test program, so both signals arrive while runAndWait is waiting.
  const std::string program = script("interrupt.sh", "kill -INT $PPID\nkill -QUIT $PPID\n");
  ASSERT_TRUE(runner_.runAndWait(program, {program}).ok());
  EXPECT_FALSE(signals.isSet());

  std::raise(SIGINT);  // the program's own handler is back
  EXPECT_TRUE(signals.isSet());
}

TEST_F(PosixProgramRunnerTest, OtherEndingSignalsStillReachTheProgram) {
  PosixSignals signals;
  // SIGTERM is not held back during the wait. Its handler may interrupt the waiting, yet
  // runAndWait must go on until the script has ended and still succeed.
  const std::string program = script("terminate.sh", "kill -TERM $PPID\nsleep 0.1\n");
  ASSERT_TRUE(runner_.runAndWait(program, {program}).ok());
  EXPECT_TRUE(signals.isSet());
}

}  // namespace
}  // namespace cdmark::host
