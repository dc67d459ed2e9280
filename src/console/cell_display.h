#pragma once
// The screen mirrored onto a console made of cells: each written cell's glyph goes to the same
// cell of the console, a run of neighbouring cells in one call; a scroll of the model scrolls
// the console's window, so another program's output scrolls with it. The cursor is hidden
// while an item is drawn and shown where the model's cursor stands afterwards.

#include <string>
#include <string_view>

#include "console/screen_display.h"
#include "host/console_cells.h"

namespace cdmark {

class CellDisplay : public ScreenDisplay {
 public:
  explicit CellDisplay(host::ConsoleCells& cells);

  void show(const ScreenModel& screen, const ScreenChanges& changes) override;
  void flush(const ScreenModel& screen) override;
  void showCursor(const ScreenModel& screen) override;
  void finish(const ScreenModel& screen) override;
  // The window's cells cleared and every row of the model written again, cut to the window's
  // new size; the cursor where the model's stands.
  void repaint(const ScreenModel& screen, host::ScreenSize terminalSize) override;

 private:
  void apply(const ScreenChanges& changes, const ScreenChange& change);
  void addText(const ScreenChange& change, std::string_view text);
  void writeRun();
  void placeCursor(const ScreenModel& screen);
  void hideCursor();

  host::ConsoleCells& cells_;
  // Glyphs of neighbouring cells on one row, not yet written.
  std::u16string run_;
  int runColumn_ = 0;
  int runRow_ = 0;
  bool cursorHidden_ = false;
};

}  // namespace cdmark
