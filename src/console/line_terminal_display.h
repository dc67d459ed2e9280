#pragma once
// The screen on a terminal that cannot place its cursor ($TERM dumb or unset): each row of the
// screen is shown as one line, written as it comes, so the question's prompt shows before the
// answer is typed and each typed key shows at once. A line end, a wrap or a scroll of the screen
// starts a new line; a step back (Backspace at the question) is a backspace. A jump to an
// earlier row (the program's output going on over another program's) goes on in the line the
// terminal stands in: such a terminal cannot go back.

#include <string>
#include <string_view>

#include "console/screen_display.h"
#include "host/terminal.h"

namespace cdmark {

class LineTerminalDisplay : public ScreenDisplay {
 public:
  explicit LineTerminalDisplay(host::Terminal& terminal);

  void show(const ScreenModel& screen, const ScreenChanges& changes) override;
  // Every change goes out with the operation that made it: nothing is ever owed.
  void flush(const ScreenModel&) override {}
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

  host::Terminal& terminal_;
  // The screen row the terminal's current line shows, and the column its cursor stands in
  // (0: unknown, after another program wrote).
  int lineRow_ = 1;
  int column_ = 1;
  // The cursor was put on another row than the line's, and nothing has been written since.
  bool putElsewhere_ = false;
};

}  // namespace cdmark
