#pragma once
// The PC text screen, keyboard and speaker as the program sees them: items written at the cursor
// with the whole-item rule, line ends, beeps, keys taken without waiting, and one-line answers.
// The console keeps its own screen model and mirrors every change onto the terminal.

#include <cstdint>
#include <functional>
#include <memory>

#include "console/text.h"
#include "host/break_flag.h"
#include "host/key_input.h"
#include "host/speaker.h"
#include "host/terminal.h"
#include "host/tick_clock.h"

namespace cdmark {

class ScreenModel;

struct ConsoleServices {
  host::Terminal& terminal;
  host::KeyInput& keys;
  host::Speaker& speaker;
  host::TickClock& clock;
  host::BreakFlag& breakFlag;
};

// Where the program's own output stands: saved before a command runs, put back after it.
struct OutputPosition {
  int column = 1;
  int row = 1;
  bool wrapPending = false;
};

class Console {
 public:
  explicit Console(ConsoleServices services);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  void clearScreen();
  void printText(const Text& text);
  void printNumber(std::int16_t number);
  void endLine();
  void beep(std::int16_t count);
  Text readKeyNoWait();
  void flushKeyboard();
  Text promptInput(const Text& prompt);

  // For the process services.
  // Whether Ctrl+Break waits to be acted on; honourBreak then ends the run as the console's
  // own operations do. For work that runs long between two of them (the built-in COPY).
  bool breakPressed() const;
  void honourBreak();
  // Writes bytes at the cursor with no break check and no whole-item rule (the built-in
  // command interpreter's output, the failure report).
  void writeUnchecked(const Text& text);
  OutputPosition outputPosition() const;
  void restoreOutputPosition(OutputPosition position);
  // Puts the visible cursor where the output stands and shows it, before a command runs.
  void showCursorAtOutput();
  // Lends the terminal to another program for the time of whileLent(): the cursor shown where
  // the output stands, the terminal's own mode back; afterwards the terminal is taken back and
  // the output goes on from where it stood, whatever the other program left on the screen.
  void lendTerminal(const std::function<void()>& whileLent);
  // The failure report's first step: the output state reset, a sounding tone played out.
  void resetForReport();
  // Every end of the run: a sounding tone plays to its end; the cursor is shown at the output
  // and, without a terminal, the last row is logged.
  void finish();

  const ScreenModel& screen() const;
  // Whether a terminal shows the screen; without one its rows are logged on standard error.
  bool showsTheScreen() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace cdmark
