#include "host/posix/posix_host.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "host_test_support.h"

namespace cdmark::host {
namespace {

using std::chrono::milliseconds;

// The host is built in a child process, as the program would build it, so that it gets a
// controlling terminal of its own (or none) and can change signal actions freely. The child
// reports the first thing that was not as expected through a pipe.
class ChildReport {
 public:
  ChildReport() {
    int ends[2];
    if (pipe(ends) != 0) std::abort();
    readEnd_ = UniqueFd(ends[0]);
    writeEnd_ = UniqueFd(ends[1]);
  }

  // In the child: ends it, saying what went wrong (nothing: all went well).
  [[noreturn]] void finish(const std::string& problem = "") {
    if (!problem.empty()) {
      [[maybe_unused]] ssize_t ignored = ::write(writeEnd_.get(), problem.data(), problem.size());
    }
    _exit(problem.empty() ? 0 : 1);
  }

  // In the parent, once the child has been started: what it said, after it ended.
  std::string collect(pid_t child) {
    writeEnd_.reset();
    std::string said;
    char chunk[256];
    for (ssize_t got; (got = ::read(readEnd_.get(), chunk, sizeof chunk)) > 0;) {
      said.append(chunk, static_cast<std::size_t>(got));
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (said.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
      said = "child ended with status " + std::to_string(status);
    }
    return said;
  }

 private:
  UniqueFd readEnd_;
  UniqueFd writeEnd_;
};

bool isRaw(int fd) {
  termios mode{};
  return tcgetattr(fd, &mode) == 0 && (mode.c_lflag & (ICANON | ECHO)) == 0;
}

// Reads what the child sends to its terminal until `marker` came (or the child ended).
std::string readUntil(int master, const std::string& marker, std::string& sent) {
  char chunk[1024];
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (sent.find(marker) == std::string::npos && std::chrono::steady_clock::now() < giveUp) {
    pollfd fd{master, POLLIN, 0};
    if (poll(&fd, 1, 100) <= 0) continue;
    const ssize_t got = ::read(master, chunk, sizeof chunk);
    if (got <= 0) break;  // the child has gone
    sent.append(chunk, static_cast<std::size_t>(got));
  }
  return sent;
}

TEST(PosixHostTest, ControllingTerminalIsTakenOverAndGivenBack) {
  host_test::TempDir dir;
  const std::string noSoundDevice = dir.write("asound.conf", "\n").string();
  ChildReport report;
  int master = -1;
  winsize size{};
  size.ws_col = 90;
  size.ws_row = 28;
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  ASSERT_GE(child, 0);
  if (child == 0) {
    setenv("TERM", "xterm", 1);
    setenv("ALSA_CONFIG_PATH", noSoundDevice.c_str(), 1);
    {
      PosixHost host;
      if (!host.terminal().available()) report.finish("no terminal");
      if (host.terminal().size().columns != 90 || host.terminal().size().rows != 28) {
        report.finish("wrong size");
      }
      if (!isRaw(STDIN_FILENO)) report.finish("not raw");
      host.terminal().write("READY");
      // Ctrl+C is typed, then Ctrl+\: the quit key breaks in, and the key before it is kept.
      // (The break may cut a wait short, so the keys are read until both have shown.)
      std::optional<std::uint8_t> key;
      for (int wait = 0; wait < 100 && !(key && host.breakFlag().isSet()); ++wait) {
        const std::optional<std::uint8_t> byte = host.keys().readByte(milliseconds(100));
        if (!key) key = byte;
      }
      if (key != 3) report.finish("no Ctrl+C byte");
      if (!host.breakFlag().isSet()) report.finish("Ctrl+\\ did not break in");
      if (host.keys().readByte(milliseconds(0))) report.finish("Ctrl+\\ came as a byte");
      host.speaker().startTone(1193182.0 / 1492.0, 0.01);  // a pseudo-terminal: the bell
    }
    if (isRaw(STDIN_FILENO)) report.finish("left raw");
    report.finish();
  }

  std::string sent;
  readUntil(master, "READY", sent);
  const char keys[] = {'\x03', '\x1c'};
  ASSERT_EQ(::write(master, keys, sizeof keys), 2);
  readUntil(master, "\x1b[?25h", sent);
  EXPECT_EQ(report.collect(child), "");
  close(master);
  EXPECT_NE(sent.find("READY\a"), std::string::npos);
}

// As under cron: no controlling terminal, standard input /dev/null. The question then reads
// the empty answer from standard input: Enter at once, and no key after it.
TEST(PosixHostTest, WithoutControllingTerminalThereIsNoScreenAndTheAnswerIsEmpty) {
  ChildReport report;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setsid();  // a new session has no controlling terminal
    setenv("TERM", "xterm", 1);
    const int null = open("/dev/null", O_RDONLY);
    if (null < 0 || dup2(null, STDIN_FILENO) < 0) report.finish("no /dev/null on standard input");
    {
      PosixHost host;
      if (host.terminal().available()) report.finish("a terminal");
      if (!host.keys().answersFromScript()) report.finish("keys not from standard input");
      if (host.keys().readByte(milliseconds(10)) != std::uint8_t{13}) report.finish("no Enter");
      if (host.keys().readByte(milliseconds(10))) report.finish("a key after the answer");
      if (host.fileSystem().open("NO\\SUCH\\FILE", OpenAccess::readOnly).ok()) {
        report.finish("a file that is not there");
      }
    }
    report.finish();
  }
  EXPECT_EQ(report.collect(child), "");
}

}  // namespace
}  // namespace cdmark::host
