#pragma once
// The terminal in raw mode for the time of the run: keys come one by one and unechoed, the
// program's bytes go out untouched, and the mode found at start comes back at every end.

#include <termios.h>

#include <optional>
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

// Whether two modes agree in every field rawModeFrom changes: what a read back of the mode
// compares, since a terminal may leave fields it does not know as they were.
bool agreeWhereRawModeDiffers(const termios& a, const termios& b);

// The terminal in raw mode while the object lives. A mode that cannot be read or set (the
// terminal refuses: EIO from one that hung up or belongs to another session, ENOTTY from no
// terminal at all) leaves the terminal in the mode it has, and the run goes on in line mode:
// the terminal edits and echoes a line itself and hands it over at Enter, which arrives as a
// line feed. Every change is retried when a signal cuts it short and read back to see that it
// took; a mode that cannot be given back at the end is said on standard error, with the
// command that mends it.
class RawMode {
 public:
  // Saves the mode of `ttyFd`, switches it to raw and arms the rescue for fatal signals.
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

  // The terminal is not in raw mode while the program reads keys: they come a line at a time.
  bool linesOnly() const { return !raw_ && !suspended_; }

 private:
  void makeRaw();
  void giveBack();

  int ttyFd_;
  std::optional<termios> found_;  // empty: the mode could not be read, and is never touched
  termios rawForm_{};
  bool raw_ = false;       // the terminal is in raw mode, as read back
  bool givenBack_ = true;  // the terminal is in the mode found, as far as is known
  bool suspended_ = false;
};

}  // namespace cdmark::host
