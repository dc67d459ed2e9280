/*
 * Each handler sets a process-wide flag that take() reads and clears, so several signals between
 * two calls count as one.
 */
#include "host/posix/repaint_signals.h"

#include <csignal>

namespace cdmark::host {
namespace {

// Written from signal handlers, read by the main flow.
volatile std::sig_atomic_t resized = 0;
volatile std::sig_atomic_t continued = 0;

extern "C" void noteResize(int) { resized = 1; }
extern "C" void noteContinue(int) { continued = 1; }

void install(int signalNumber, void (*handler)(int), struct sigaction& previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signalNumber, &action, &previous);
}

bool take(volatile std::sig_atomic_t& noted) {
  if (noted == 0) return false;
  // Cleared before the caller acts on it, so a signal that arrives during the repaint is kept for
  // the next call.
  noted = 0;
  return true;
}

}  // namespace

RepaintSignals::RepaintSignals() {
  // Cleared before the handlers go in; afterwards this could wipe out a signal just noted.
  resized = 0;
  continued = 0;
  install(SIGWINCH, noteResize, previousResizeAction_);
  install(SIGCONT, noteContinue, previousContinueAction_);
}

RepaintSignals::~RepaintSignals() {
  sigaction(SIGCONT, &previousContinueAction_, nullptr);
  sigaction(SIGWINCH, &previousResizeAction_, nullptr);
}

bool RepaintSignals::takeResized() { return take(resized); }

bool RepaintSignals::takeContinued() { return take(continued); }

}  // namespace cdmark::host
