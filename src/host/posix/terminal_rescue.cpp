#include "host/posix/terminal_rescue.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstddef>

namespace cdmark::host {
namespace {

constexpr std::array<int, 5> kFaultSignals = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

// Everything the handler needs, prepared beforehand: it may neither allocate nor lock.
struct RescueState {
  volatile std::sig_atomic_t armed = 0;
  int ttyFd = -1;
  termios mode{};
  std::array<char, 64> showCursor{};
  std::size_t showCursorLength = 0;
  std::array<struct sigaction, kFaultSignals.size()> previousActions{};
};

RescueState rescue;

extern "C" void rescueTerminal(int signalNumber) {
  if (rescue.armed != 0) {
    while (tcsetattr(rescue.ttyFd, TCSANOW, &rescue.mode) != 0 && errno == EINTR) {
    }
    if (rescue.showCursorLength > 0) {
      [[maybe_unused]] ssize_t ignored =
          write(rescue.ttyFd, rescue.showCursor.data(), rescue.showCursorLength);
    }
  }
  // The action found before ours (the default one, unless a sanitizer placed its own) then
  // acts as if we had never been there; SA_NODEFER lets it act at once.
  for (std::size_t i = 0; i < kFaultSignals.size(); ++i) {
    if (kFaultSignals[i] == signalNumber)
      sigaction(signalNumber, &rescue.previousActions[i], nullptr);
  }
  raise(signalNumber);
}

}  // namespace

void armTerminalRescue(int ttyFd, const termios& modeToRestore, std::string_view showCursor) {
  if (rescue.armed != 0) disarmTerminalRescue();
  rescue.ttyFd = ttyFd;
  rescue.mode = modeToRestore;
  // A control string that does not fit is left out rather than cut into a broken sequence.
  rescue.showCursorLength = showCursor.size() <= rescue.showCursor.size() ? showCursor.size() : 0;
  std::copy_n(showCursor.data(), rescue.showCursorLength, rescue.showCursor.data());

  struct sigaction action {};
  action.sa_handler = rescueTerminal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_NODEFER;
  for (std::size_t i = 0; i < kFaultSignals.size(); ++i) {
    sigaction(kFaultSignals[i], &action, &rescue.previousActions[i]);
  }
  rescue.armed = 1;
}

void disarmTerminalRescue() {
  if (rescue.armed == 0) return;
  rescue.armed = 0;
  for (std::size_t i = 0; i < kFaultSignals.size(); ++i) {
    sigaction(kFaultSignals[i], &rescue.previousActions[i], nullptr);
  }
}

}  // namespace cdmark::host
