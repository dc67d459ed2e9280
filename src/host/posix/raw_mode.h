#pragma once
// The terminal in raw mode for the time of the run: keys come one by one and unechoed, the
// program's bytes go out untouched, and the mode found at start comes back at every end.

#include <termios.h>

#include <string>
#include <string_view>

namespace cdmark::host {

// The raw form of `found`. Ctrl+C and Ctrl+Z arrive as the bytes 3 and 26 (their signals are
// switched off), while the quit key Ctrl+\ still raises SIGQUIT: it is this host's Ctrl+Break.
// Keys typed ahead survive the quit key (NOFLSH): the console throws them away itself when it
// acts on the break. No byte is edited, translated, stripped to 7 bits or taken for flow
// control (Ctrl+S, Ctrl+Q, Ctrl+V and Ctrl+O are keys like any other). Reads never block
// (VMIN 0, VTIME 0); the caller waits with poll().
termios rawModeFrom(const termios& found);

class RawMode {
 public:
  // Saves the mode of `ttyFd`, switches it to raw and arms the rescue for fatal signals.
  // A descriptor whose mode cannot be read is left alone.
  RawMode(int ttyFd, std::string_view showCursor);
  ~RawMode();
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;

  // The mode found at start, for another program, and raw again after it.
  void suspend();
  void resume();
  // Raw again, unless suspended: after the program was stopped and continued, the shell has
  // put its own mode on the terminal.
  void reapply();

 private:
  int ttyFd_;
  bool active_ = false;
  bool suspended_ = false;
  termios found_{};
  termios raw_{};
};

}  // namespace cdmark::host
