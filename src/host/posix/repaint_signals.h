#pragma once
// The signals after which the screen must be painted again: SIGWINCH (the terminal was resized)
// and SIGCONT (the program was stopped and continued; the shell may have changed the terminal's
// mode and contents meanwhile). The handlers only note the signal; the main flow asks for it
// where the console draws or waits. They are installed with SA_RESTART, so no file operation
// is cut short by a resize; a wait in poll() still wakes.

#include <signal.h>

namespace cdmark::host {

class RepaintSignals {
 public:
  // Installs the handlers, with nothing noted; the actions found come back on destruction.
  RepaintSignals();
  ~RepaintSignals();
  RepaintSignals(const RepaintSignals&) = delete;
  RepaintSignals& operator=(const RepaintSignals&) = delete;

  // Whether the signal came since the last call.
  bool takeResized();
  bool takeContinued();

 private:
  struct sigaction previousResizeAction_ {};
  struct sigaction previousContinueAction_ {};
};

}  // namespace cdmark::host
