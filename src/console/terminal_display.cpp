#include "console/terminal_display.h"

#include "console/cp437.h"

namespace cdmark {

TerminalDisplay::TerminalDisplay(host::Terminal& terminal) : terminal_(terminal) {}

void TerminalDisplay::show(const ScreenModel& screen, std::span<const ScreenChange> changes) {
  const Place cursor{screen.cursorColumn(), screen.cursorRow()};
  if (changes.empty() && shownCursor_ == cursor) return;

  const host::TerminalControls& controls = terminal_.controls();
  std::string out = controls.hideCursor + controls.greyOnBlack;
  // Unknown at first: another program may have moved the terminal's cursor since the last write.
  std::optional<Place> terminalCursor;
  for (const ScreenChange& change : changes) appendChange(out, screen, change, terminalCursor);
  out += cursorAtOutput(screen);
  terminal_.write(out);
  shownCursor_ = cursor;
}

void TerminalDisplay::showCursor(const ScreenModel& screen) {
  terminal_.write(cursorAtOutput(screen));
  shownCursor_ = Place{screen.cursorColumn(), screen.cursorRow()};
}

void TerminalDisplay::finish(const ScreenModel& screen) {
  // The terminal's own rendition back, so what runs after the program is not drawn in grey.
  terminal_.write(terminal_.controls().resetAttributes + cursorAtOutput(screen));
  shownCursor_ = Place{screen.cursorColumn(), screen.cursorRow()};
}

void TerminalDisplay::appendChange(std::string& out, const ScreenModel& screen,
                                   const ScreenChange& change,
                                   std::optional<Place>& terminalCursor) const {
  const host::TerminalControls& controls = terminal_.controls();
  switch (change.kind) {
    case ScreenChange::Kind::cleared:
      out += controls.clearScreen;
      terminalCursor.reset();
      break;
    case ScreenChange::Kind::scrolled:
      // Output post-processing is off, so the carriage return is spelled out.
      out += controls.moveCursor(screen.rows(), 1);
      out += "\r\n";
      terminalCursor = Place{1, screen.rows()};
      break;
    case ScreenChange::Kind::cellWritten: {
      const Place cell{change.column, change.row};
      if (terminalCursor != cell) out += controls.moveCursor(cell.row, cell.column);
      appendGlyph(out, change.byte, controls.utf8);
      // After the last column terminals differ (some wrap at once, some wait): place it anew.
      if (cell.column < screen.columns()) {
        terminalCursor = Place{cell.column + 1, cell.row};
      } else {
        terminalCursor.reset();
      }
      break;
    }
    case ScreenChange::Kind::rowAdvanced:
    case ScreenChange::Kind::cursorPlaced:
      // The cursor is placed once, at the end of the write.
      break;
  }
}

std::string TerminalDisplay::cursorAtOutput(const ScreenModel& screen) const {
  const host::TerminalControls& controls = terminal_.controls();
  return controls.moveCursor(screen.cursorRow(), screen.cursorColumn()) + controls.showCursor;
}

}  // namespace cdmark
