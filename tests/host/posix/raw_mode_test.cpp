/*
 * Checks how a terminal is put into raw mode and given back on each way out. The first test works
 * on a termios value alone, while later ones build RawMode on a pseudo-terminal and follow it
 * through suspend, resume and destruction. The rescue tests fork a child that dies of a fault
 * signal in raw mode, and the parent then looks at the same terminal. RawMode also changes the
 * process's signal actions, so the last test checks that they return.
 */
#include "host/posix/raw_mode.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "host_test_support.h"
#include "support/case_names.h"

namespace cdmark::host {
namespace {

using host_test::PseudoTerminal;

TEST(RawModeTest, KeysComeUneditedAndOutputGoesOutUntouched) {
  termios found{};
  // Gives a defined base. The flags that rawModeFrom has to clear are then switched on, so that
  // the checks below can fail.
  cfmakeraw(&found);
  found.c_iflag |= ICRNL | INLCR | IXON | IXOFF | ISTRIP;
  found.c_oflag |= OPOST | ONLCR;
  found.c_lflag |= ECHO | ICANON | ISIG | IEXTEN;
  found.c_cc[VINTR] = 3;
  found.c_cc[VQUIT] = 28;
  found.c_cc[VSUSP] = 26;
  found.c_cc[VMIN] = 1;

  const termios raw = rawModeFrom(found);
  EXPECT_EQ(raw.c_iflag & (ICRNL | INLCR | IGNCR | IXON | IXOFF | ISTRIP), 0u);
  EXPECT_EQ(raw.c_oflag & OPOST, 0u);
  EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | IEXTEN), 0u);
  // Ctrl+C and Ctrl+Z are plain bytes; Ctrl+\ still breaks in, without losing typed-ahead keys.
  EXPECT_EQ(raw.c_cc[VINTR], _POSIX_VDISABLE);
  EXPECT_EQ(raw.c_cc[VSUSP], _POSIX_VDISABLE);
  EXPECT_EQ(raw.c_cc[VQUIT], 28);
  EXPECT_NE(raw.c_lflag & ISIG, 0u);
  EXPECT_NE(raw.c_lflag & NOFLSH, 0u);
  // With both values 0 a read returns at once with whatever is queued, even if that is nothing.
  EXPECT_EQ(raw.c_cc[VMIN], 0);
  EXPECT_EQ(raw.c_cc[VTIME], 0);
}

TEST(RawModeTest, ControlKeysArriveAsBytesOnARealTerminal) {
  PseudoTerminal pty = PseudoTerminal::open();
  RawMode raw(pty.slave.get(), "");
  // The text is split because a hex escape takes in every hex digit that follows: \x16b would be
  // read as one escape, not as two bytes.
  pty.type(
      "a\r\x03\x1a\x11\x13\x16"
      "b");
  // In this mode a read does not wait, so all eight bytes must have arrived first.
  ASSERT_TRUE(pty.waitForQueued(8));
  char got[16] = {};
  EXPECT_EQ(::read(pty.slave.get(), got, sizeof got), 8);
  EXPECT_EQ(std::string(got, 8),
            "a\r\x03\x1a\x11\x13\x16"
            "b");
  EXPECT_EQ(pty.readSent(), "");  // nothing echoed
}

TEST(RawModeTest, EveryEndGivesBackTheModeFound) {
  PseudoTerminal pty = PseudoTerminal::open();
  const termios found = pty.slaveMode();
  {
    RawMode raw(pty.slave.get(), "");
    raw.suspend();
    EXPECT_EQ(pty.slaveMode().c_lflag, found.c_lflag);
    raw.resume();
    EXPECT_EQ(pty.slaveMode().c_lflag & ICANON, 0u);
  }
  EXPECT_EQ(pty.slaveMode().c_lflag, found.c_lflag);
  EXPECT_EQ(pty.slaveMode().c_iflag, found.c_iflag);
  EXPECT_EQ(pty.slaveMode().c_cc[VINTR], found.c_cc[VINTR]);
}

TEST(RawModeTest, NotATerminalIsLeftAlone) {
  host_test::TempDir dir;
  const auto file = dir.write("plain", "");
  // A plain file has no terminal mode to save, so making, suspending, resuming and ending must all
  // pass without effect.
  UniqueFd plain(::open(file.c_str(), O_RDWR));
  RawMode raw(plain.get(), "");
  raw.suspend();
  raw.resume();
  SUCCEED();
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizerReportsFaults = true;
#else
constexpr bool kSanitizerReportsFaults = false;
#endif

// A program that dies of a fault must not leave the shell in raw mode with no cursor.
class RawModeRescueTest : public ::testing::TestWithParam<int> {};

TEST_P(RawModeRescueTest, FatalSignalRestoresModeAndCursorThenKills) {
  const int fatalSignal = GetParam();
  PseudoTerminal pty = PseudoTerminal::open();
  const termios found = pty.slaveMode();

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit noCore{0, 0};
    // Keeps the deliberate crash from leaving a core file behind.
    setrlimit(RLIMIT_CORE, &noCore);
    RawMode raw(pty.slave.get(), "<cursor shown>");
    std::raise(fatalSignal);
    // _exit keeps the child from running on through the test program. Its status 0 would fail both
    // branches of the parent's check.
    _exit(0);  // not reached: the signal's default action ends the child
  }
  int status = 0;
  // The child must have ended before the mode and the output are looked at, since it restores both
  // while dying.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  if (kSanitizerReportsFaults && WIFEXITED(status)) {
    // The sanitizer's own handler, which the rescue passes the fault on to, reports and exits.
    EXPECT_NE(WEXITSTATUS(status), 0);
  } else {
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), fatalSignal);
  }
  EXPECT_EQ(pty.slaveMode().c_lflag, found.c_lflag);
  EXPECT_EQ(pty.slaveMode().c_iflag, found.c_iflag);
  EXPECT_EQ(pty.readSent(), "<cursor shown>");
}

INSTANTIATE_TEST_SUITE_P(Faults, RawModeRescueTest,
                         ::testing::Values(SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return case_names::signalName(info.param);
                         });

TEST(RawModeRescueArmingTest, FaultSignalsAreGivenBackAfterTheRun) {
  PseudoTerminal pty = PseudoTerminal::open();
  struct sigaction before {};
  sigaction(SIGSEGV, nullptr, &before);
  { RawMode raw(pty.slave.get(), ""); }
  struct sigaction after {};
  sigaction(SIGSEGV, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);  // a sanitizer's, or the default
}

}  // namespace
}  // namespace cdmark::host
