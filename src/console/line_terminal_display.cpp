#include "console/line_terminal_display.h"

#include <algorithm>

#include "console/cp437.h"

namespace cdmark {
namespace {

// The last column of a row that shows something other than a blank; 0 for a blank row.
int lastShownColumn(const ScreenModel& screen, int row) {
  for (int column = screen.columns(); column >= 1; --column) {
    if (!showsAsBlank(screen.cell(column, row).byte)) return column;
  }
  return 0;
}

}  // namespace

LineTerminalDisplay::LineTerminalDisplay(host::Terminal& terminal) : terminal_(terminal) {}

void LineTerminalDisplay::show(const ScreenModel& screen, const ScreenChanges& changes) {
  const bool wasBehind = behind_;
  if (behind_ || terminal_.behind()) {
    noteWhileBehind(changes);
    if (wasBehind && !terminal_.behind()) catchUp(screen);
    return;
  }
  std::string out;
  for (const ScreenChange& change : changes.list()) apply(out, screen, changes, change);
  if (screen.cursorRow() == lineRow_) moveToColumn(out, screen, screen.cursorColumn());
  terminal_.write(out);
}

void LineTerminalDisplay::flush(const ScreenModel& screen) {
  if (behind_) catchUp(screen);
}

void LineTerminalDisplay::showCursor(const ScreenModel& screen) {
  if (behind_) catchUp(screen);
  // Another program writes next, from wherever it likes.
  column_ = 0;
  reach_ = 0;
}

void LineTerminalDisplay::finish(const ScreenModel& screen) {
  if (behind_) catchUp(screen);
  if (column_ > 1) terminal_.write("\r\n");
  column_ = 1;
}

void LineTerminalDisplay::apply(std::string& out, const ScreenModel& screen,
                                const ScreenChanges& changes, const ScreenChange& change) {
  switch (change.kind) {
    case ScreenChange::Kind::cleared:
      // Such a terminal cannot be cleared: the screen starts on a line of its own.
      if (column_ > 1) startLine(out);
      lineRow_ = 1;
      break;
    case ScreenChange::Kind::textWritten:
      writeText(out, screen, change, changes.textOf(change));
      break;
    case ScreenChange::Kind::rowAdvanced:
      leaveLine(out);
      lineRow_ = change.row;
      break;
    case ScreenChange::Kind::scrolled:
      leaveLine(out);
      lineRow_ = screen.rows();
      break;
    case ScreenChange::Kind::cursorPlaced:
      // Followed when the next text is written.
      if (change.row != lineRow_) putElsewhere_ = true;
      break;
  }
}

void LineTerminalDisplay::writeText(std::string& out, const ScreenModel& screen,
                                    const ScreenChange& change, std::string_view text) {
  if (change.row != lineRow_) {
    // Another row: a line of its own, unless the terminal's line has nothing on it yet.
    if (column_ != 1) startLine(out);
    lineRow_ = change.row;
    putElsewhere_ = false;
  }
  moveToColumn(out, screen, change.column);
  appendGlyphs(out, text, terminal_.controls().utf8);
  column_ += static_cast<int>(text.size());
  reach_ = std::max(reach_, column_ - 1);
}

// Back by backspaces, on by writing what the row holds in between.
void LineTerminalDisplay::moveToColumn(std::string& out, const ScreenModel& screen, int column) {
  if (column_ == 0) {
    out += '\r';
    column_ = 1;
  }
  for (; column_ > column; --column_) out += '\b';
  for (; column_ < column; ++column_) {
    appendGlyph(out, screen.cell(column_, lineRow_).byte, terminal_.controls().utf8);
  }
  reach_ = std::max(reach_, column_ - 1);
}

// The cursor leaves its row for the next. After the cursor was put back on another row with
// nothing written since, the terminal's fresh line stands for that next row already.
void LineTerminalDisplay::leaveLine(std::string& out) {
  const bool lineIsFresh = putElsewhere_ && column_ <= 1;
  putElsewhere_ = false;
  if (!lineIsFresh) startLine(out);
}

void LineTerminalDisplay::startLine(std::string& out) {
  out += "\r\n";
  column_ = 1;
  reach_ = 0;
}

void LineTerminalDisplay::noteWhileBehind(const ScreenChanges& changes) {
  behind_ = true;
  for (const ScreenChange& change : changes.list()) {
    if (change.kind == ScreenChange::Kind::scrolled) ++scrollsWhileBehind_;
    if (change.kind == ScreenChange::Kind::cleared) clearedWhileBehind_ = true;
  }
}

void LineTerminalDisplay::catchUp(const ScreenModel& screen) {
  const int lineNow = clearedWhileBehind_ ? 0 : lineRow_ - scrollsWhileBehind_;
  behind_ = false;
  scrollsWhileBehind_ = 0;
  clearedWhileBehind_ = false;
  std::string out;
  int nextRow = 1;
  if (lineNow >= 1) {
    // Written again from its start, blanks over what the row no longer holds.
    lineRow_ = lineNow;
    if (column_ != 1) out += '\r';
    column_ = 1;
    const int through =
        std::min(std::max(lastShownColumn(screen, lineNow), reach_), screen.columns());
    moveToColumn(out, screen, through + 1);
    nextRow = lineNow + 1;
  } else if (column_ != 1) {
    startLine(out);
  }
  for (int row = nextRow; row <= screen.cursorRow(); ++row) {
    if (row > 1 || lineNow >= 1) startLine(out);
    lineRow_ = row;
    moveToColumn(out, screen, lastShownColumn(screen, row) + 1);
  }
  // A cursor put back above the terminal's line is followed when the next text comes.
  if (screen.cursorRow() == lineRow_) {
    moveToColumn(out, screen, screen.cursorColumn());
  } else {
    putElsewhere_ = true;
  }
  terminal_.write(out);
}

}  // namespace cdmark
