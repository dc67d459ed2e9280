#pragma once
// The terminal the screen is mirrored on. It only moves bytes: what they say is decided by the
// console. When there is no terminal (no controlling tty, or one without cursor addressing),
// available() is false and the console logs its rows as plain lines instead.

#include <functional>
#include <string>
#include <string_view>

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
  bool utf8 = true;  // glyphs go out as UTF-8; otherwise printable ASCII or '?'
};

class Terminal {
 public:
  virtual ~Terminal() = default;

  virtual bool available() const = 0;
  // Fixed at start: the terminal's size then, 80 x 25 when it cannot be told.
  virtual ScreenSize size() const = 0;
  virtual const TerminalControls& controls() const = 0;

  // One write of the bytes of one item. A terminal that has gone away swallows them.
  virtual void write(std::string_view bytes) = 0;
  // Without a terminal: one finished row of the screen, as a plain line on standard error.
  virtual void writeLogLine(std::string_view line) = 0;

  // The mode found at start, for the time another program uses the terminal, and back.
  virtual void handBack() = 0;
  virtual void takeBack() = 0;
};

}  // namespace cdmark::host
