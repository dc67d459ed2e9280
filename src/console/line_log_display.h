#pragma once
// The screen with no terminal to show it on (a run under cron, say): each row goes out as a
// plain log line when the cursor leaves it (a line end, a wrap, a scroll), and the row the
// cursor stands on at the end when it holds output not yet logged. A row is logged as the screen
// shows it, trailing blanks dropped, so the log keeps the messages and their line structure; a
// control byte, a glyph on the screen, is escaped there ("\e", "\x01").
// Each row is logged once for what it holds: a row left again with nothing new written into it
// (the cursor put back on it after a command's output) is not logged a second time.

#include <string>
#include <vector>

#include "console/screen_display.h"
#include "host/terminal.h"

namespace cdmark {

class LineLogDisplay : public ScreenDisplay {
 public:
  LineLogDisplay(host::Terminal& terminal, int columns, int rows);

  void show(const ScreenModel& screen, const ScreenChanges& changes) override;
  // Rows are logged as the cursor leaves them: nothing is ever owed.
  void flush(const ScreenModel&) override {}
  void showCursor(const ScreenModel& screen) override;
  void finish(const ScreenModel& screen) override;

 private:
  void apply(const ScreenChanges& changes, const ScreenChange& change);
  void moveToRow(int row);
  void logCursorRow();
  void leaveCursorRow();
  void scrollUp();
  void blankAll();

  // What is known of a row since it came onto the screen.
  struct RowState {
    bool logged = false;    // it went out as a line
    bool unlogged = false;  // it holds something written since it last went out
  };
  RowState& cursorRowState();

  host::Terminal& terminal_;
  int columns_;
  // The screen as the changes built it: the model itself has moved on by the time they come.
  std::vector<std::string> rows_;
  std::vector<RowState> states_;
  int cursorRow_ = 1;
};

}  // namespace cdmark
