#pragma once
// The screen on a terminal that cannot place its cursor ($TERM dumb or unset): each row of the
// screen is shown as one line, written as it comes, so the question's prompt shows before the
// answer is typed and each typed key shows at once. A line end, a wrap or a scroll of the screen
// starts a new line; a step back (Backspace at the question) is a backspace. A jump to an
// earlier row (the program's output going on over another program's) goes on in the line the
// terminal stands in: such a terminal cannot go back.
//
// Nor does such a terminal set the pace. While it has not taken the last write, nothing is
// written; once it has, it is brought to the model in one write: the line it stands in written
// again as its row shows now (when that row is still on the screen), then each later row up to
// the cursor's as a line. Rows that scrolled off the screen meanwhile are not shown: what the
// terminal ends with is what the screen holds, line for line, and a question always waits
// until it has been taken whole, so the prompt and every typed key still show as they come.
// (The log without a terminal is where every row is kept.)

#include <string>
#include <string_view>

#include "console/screen_display.h"
#include "host/terminal.h"

namespace cdmark {

class LineTerminalDisplay : public ScreenDisplay {
 public:
  explicit LineTerminalDisplay(host::Terminal& terminal);

  void show(const ScreenModel& screen, const ScreenChanges& changes) override;
  // Every change goes out with the operation that made it, unless the terminal is behind.
  void flush(const ScreenModel& screen) override;
  void showCursor(const ScreenModel& screen) override;
  void finish(const ScreenModel& screen) override;

 private:
  void apply(std::string& out, const ScreenModel& screen, const ScreenChanges& changes,
             const ScreenChange& change);
  void writeText(std::string& out, const ScreenModel& screen, const ScreenChange& change,
                 std::string_view text);
  void moveToColumn(std::string& out, const ScreenModel& screen, int column);
  void leaveLine(std::string& out);
  void startLine(std::string& out);
  void noteWhileBehind(const ScreenChanges& changes);
  // The terminal brought to the model in one write, after it fell behind.
  void catchUp(const ScreenModel& screen);

  host::Terminal& terminal_;
  // The screen row the terminal's current line shows, and the column its cursor stands in
  // (0: unknown, after another program wrote).
  int lineRow_ = 1;
  int column_ = 1;
  // The cursor was put on another row than the line's, and nothing has been written since.
  bool putElsewhere_ = false;
  // The furthest column the terminal's line holds something of ours in.
  int reach_ = 0;
  // Set while the terminal has not taken the last write; the scrolls since, and whether the
  // screen was cleared (the terminal's line is then no row of it any more).
  bool behind_ = false;
  int scrollsWhileBehind_ = 0;
  bool clearedWhileBehind_ = false;
};

}  // namespace cdmark
