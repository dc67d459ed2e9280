#include "console/line_terminal_display.h"

#include "console/cp437.h"

namespace cdmark {

LineTerminalDisplay::LineTerminalDisplay(host::Terminal& terminal) : terminal_(terminal) {}

void LineTerminalDisplay::show(const ScreenModel& screen, const ScreenChanges& changes) {
  std::string out;
  for (const ScreenChange& change : changes.list()) apply(out, screen, changes, change);
  if (screen.cursorRow() == lineRow_) moveToColumn(out, screen, screen.cursorColumn());
  terminal_.write(out);
}

void LineTerminalDisplay::showCursor(const ScreenModel&) {
  // Another program writes next, from wherever it likes.
  column_ = 0;
}

void LineTerminalDisplay::finish(const ScreenModel&) {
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
}

}  // namespace cdmark
