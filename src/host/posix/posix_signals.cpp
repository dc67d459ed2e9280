#include "host/posix/posix_signals.h"

#include <csignal>
#include <cstddef>

namespace cdmark::host {
namespace {

// Written from signal handlers, read by the main flow: the one form C++ allows for that.
volatile std::sig_atomic_t breakRequested = 0;

extern "C" void noteBreak(int) { breakRequested = 1; }

}  // namespace

PosixSignals::PosixSignals() {
  breakRequested = 0;

  struct sigaction breakAction {};
  breakAction.sa_handler = noteBreak;
  sigemptyset(&breakAction.sa_mask);
  breakAction.sa_flags = 0;  // no SA_RESTART: a blocked poll() must wake with EINTR
  for (std::size_t i = 0; i < kBreakSignals.size(); ++i) {
    sigaction(kBreakSignals[i], &breakAction, &previousBreakActions_[i]);
  }

  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &previousPipeAction_);
  sigaction(SIGXFSZ, &ignore, &previousFileSizeAction_);
}

PosixSignals::~PosixSignals() {
  sigaction(SIGXFSZ, &previousFileSizeAction_, nullptr);
  sigaction(SIGPIPE, &previousPipeAction_, nullptr);
  for (std::size_t i = 0; i < kBreakSignals.size(); ++i) {
    sigaction(kBreakSignals[i], &previousBreakActions_[i], nullptr);
  }
}

bool PosixSignals::isSet() const { return breakRequested != 0; }

void PosixSignals::clear() { breakRequested = 0; }

}  // namespace cdmark::host
