#pragma once
// The terminal the screen is mirrored on. It only moves bytes: what they say is decided by the
// console. A terminal that cannot place its cursor (placesCursor() false) is shown each row as a
// line; when there is no terminal at all (no controlling tty), available() is false and the
// console logs its rows as plain lines instead.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/console_cells.h"

namespace cdmark::host {

struct ScreenSize {
  int columns = 80;
  int rows = 25;
};

// Control strings taken from the terminal's description, ready to be sent.
struct TerminalControls {
  std::string clearScreen;
  std::string hideCursor;
  std::string showCursor;
  std::string greyOnBlack;      // light grey text on a black background
  std::string resetAttributes;  // the terminal's own default rendition
  std::function<std::string(int row, int column)> moveCursor;  // 1-based, as the console counts
  // Limits scrolling to rows top to bottom (1-based) and homes the cursor; may be empty, for a
  // terminal that cannot do it.
  std::function<std::string(int top, int bottom)> setScrollRegion;
  bool utf8 = true;  // glyphs go out as UTF-8; otherwise printable ASCII or '?'
};

class Terminal {
 public:
  virtual ~Terminal() = default;

  // A terminal is there: the screen is shown on it and keys come from it.
  virtual bool available() const = 0;
  // False for a terminal without cursor addressing: each row is shown on it as a line.
  virtual bool placesCursor() const { return available(); }
  // The terminal's size at start, 80 x 25 when it cannot be told.
  virtual ScreenSize size() const = 0;
  // The terminal's size now, once it was resized or the program was continued after a stop
  // since the last call (the screen must then be painted again); nothing otherwise.
  virtual std::optional<ScreenSize> takeRepaintRequest() { return std::nullopt; }
  virtual const TerminalControls& controls() const = 0;

  // The bytes of one frame, kept whole and in order, never waited for: what the terminal does
  // not take at once goes ahead of anything written later. A terminal that has gone away
  // swallows them.
  virtual void write(std::string_view bytes) = 0;
  // Whether bytes written earlier still wait for the terminal to take them (it reads slower than
  // the program writes); what it takes now is passed on first.
  virtual bool behind() { return false; }
  // Waits at most `wait` for the terminal to take every byte written: true once it has, or once
  // it is gone. A signal may end the wait early, so the caller can look at the break flag.
  virtual bool waitUntilTaken(std::chrono::milliseconds wait) {
    static_cast<void>(wait);
    return true;
  }
  // True once the terminal refused the screen for good (a write failed however often it was
  // tried): nothing more reaches it, and nobody can answer a question asked on it.
  virtual bool gone() const { return false; }
  // Without a terminal: one finished row of the screen, as a plain line on standard error.
  virtual void writeLogLine(std::string_view line) = 0;

  // The screen's cells written directly, where the terminal is a console of cells rather than
  // a stream of control sequences; null otherwise, and then write() takes the sequences.
  virtual ConsoleCells* cells() { return nullptr; }

  // The mode found at start, for the time another program uses the terminal, and back.
  virtual void handBack() = 0;
  virtual void takeBack() = 0;
};

}  // namespace cdmark::host
