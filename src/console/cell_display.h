#pragma once
// The screen mirrored onto a console made of cells: each written cell's glyph goes to the same
// cell of the console, a run of neighbouring cells in one call; a scroll of the model scrolls
// the console's window, so another program's output scrolls with it. The cursor is hidden
// while an item is drawn and shown where the model's cursor stands afterwards.
//
// The console never sets the pace. Its calls return only once it has drawn, so a console that
// takes long over an item (a slow remote session, say) is given a rest three times as long
// before it is asked to draw again; meanwhile the display notes which cells changed, whether the
// model cleared and how often it scrolled, and then draws just that as one frame. Changed cells
// thus go out at a bounded rate, and a console that keeps up gets every item. Before the console
// waits (a question, a tone), before another program writes and at the end, whatever was noted
// is drawn at once.
//
// After another program had the console, its output stays until the program writes over it: a
// repaint then clears nothing and writes only the cells the program itself showed or wrote.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "console/screen_display.h"
#include "console/shown_cells.h"
#include "host/console_cells.h"

namespace cdmark {

class CellDisplay : public ScreenDisplay {
 public:
  using Clock = std::chrono::steady_clock;

  explicit CellDisplay(host::ConsoleCells& cells,
                       std::function<Clock::time_point()> now = Clock::now);

  void show(const ScreenModel& screen, const ScreenChanges& changes) override;
  void flush(const ScreenModel& screen) override;
  void showCursor(const ScreenModel& screen) override;
  void finish(const ScreenModel& screen) override;
  // The window's cells cleared and every row of the model written again, cut to the window's
  // new size (another program's cells left, see above); the cursor where the model's stands.
  void repaint(const ScreenModel& screen, host::ScreenSize terminalSize) override;

 private:
  void apply(const ScreenChanges& changes, const ScreenChange& change);
  void addText(const ScreenChange& change, std::string_view text);
  void writeRun();
  void placeCursor(const ScreenModel& screen);
  void hideCursor();

  void note(const ScreenChanges& changes);
  void drawNoted(const ScreenModel& screen);
  void drawStaleCells(const ScreenModel& screen, bool justCleared);
  // After drawing that began at `start`: a slow console is left alone for a while.
  void restAfter(Clock::time_point start);

  host::ConsoleCells& cells_;
  std::function<Clock::time_point()> now_;
  // Glyphs of neighbouring cells on one row, not yet written.
  std::u16string run_;
  int runColumn_ = 0;
  int runRow_ = 0;
  bool cursorHidden_ = false;
  // Until then the console rests, and changes are noted in shown_ rather than drawn.
  Clock::time_point restUntil_{};
  bool noted_ = false;
  ShownCells shown_;
  bool clearOwed_ = false;
  int scrollsOwed_ = 0;
};

}  // namespace cdmark
