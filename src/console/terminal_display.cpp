#include "console/terminal_display.h"

#include <algorithm>

#include "console/cp437.h"

namespace cdmark {
namespace {

bool draws(std::span<const ScreenChange> changes) {
  return std::any_of(changes.begin(), changes.end(), [](const ScreenChange& change) {
    return change.kind == ScreenChange::Kind::cellWritten ||
           change.kind == ScreenChange::Kind::cleared;
  });
}

}  // namespace

TerminalDisplay::TerminalDisplay(host::Terminal& terminal) : terminal_(terminal) {}

void TerminalDisplay::show(const ScreenModel& screen, std::span<const ScreenChange> changes) {
  for (const ScreenChange& change : changes) appendChange(screen, change);
  const Place cursor{screen.cursorColumn(), screen.cursorRow()};
  if (!draws(changes)) {
    cursorOwed_ = cursorOwed_ || !owed_.empty() || shownCursor_ != cursor;
    return;
  }
  const host::TerminalControls& controls = terminal_.controls();
  writeOwed(screen, controls.hideCursor + controls.greyOnBlack);
}

void TerminalDisplay::flush(const ScreenModel& screen) {
  if (!cursorOwed_ && owed_.empty()) return;
  writeOwed(screen, terminal_.controls().hideCursor);
}

void TerminalDisplay::showCursor(const ScreenModel& screen) {
  terminalCursorTrusted_ = false;
  writeOwed(screen, {});
  // Another program writes next and leaves the terminal's cursor wherever it likes.
  terminalCursor_.reset();
}

void TerminalDisplay::finish(const ScreenModel& screen) {
  // The terminal's own rendition back, so what runs after the program is not drawn in grey.
  terminalCursorTrusted_ = false;
  writeOwed(screen, terminal_.controls().resetAttributes);
}

void TerminalDisplay::writeOwed(const ScreenModel& screen, const std::string& before) {
  std::string out = before;
  out += owed_;
  appendCursorAtOutput(out, screen);
  terminal_.write(out);
  owed_.clear();
  cursorOwed_ = false;
}

void TerminalDisplay::appendChange(const ScreenModel& screen, const ScreenChange& change) {
  const host::TerminalControls& controls = terminal_.controls();
  switch (change.kind) {
    case ScreenChange::Kind::cleared:
      owed_ += controls.clearScreen;
      terminalCursor_.reset();
      break;
    case ScreenChange::Kind::scrolled:
      // Output post-processing is off, so the carriage return is spelled out.
      owed_ += moveTo(screen, screen.rows(), 1);
      owed_ += "\r\n";
      terminalCursor_ = Place{1, screen.rows()};
      break;
    case ScreenChange::Kind::cellWritten: {
      const Place cell{change.column, change.row};
      if (terminalCursor_ != cell) owed_ += moveTo(screen, cell.row, cell.column);
      appendGlyph(owed_, change.byte, controls.utf8);
      // After the last column terminals differ (some wrap at once, some wait): place it anew.
      if (cell.column < screen.columns()) {
        terminalCursor_ = Place{cell.column + 1, cell.row};
      } else {
        terminalCursor_.reset();
      }
      break;
    }
    case ScreenChange::Kind::rowAdvanced:
    case ScreenChange::Kind::cursorPlaced:
      // The cursor follows the model once, at the end of the write.
      break;
  }
}

void TerminalDisplay::appendCursorAtOutput(std::string& out, const ScreenModel& screen) {
  const Place cursor{screen.cursorColumn(), screen.cursorRow()};
  if (!terminalCursorTrusted_ || terminalCursor_ != cursor) {
    out += moveTo(screen, cursor.row, cursor.column);
  }
  out += terminal_.controls().showCursor;
  terminalCursor_ = cursor;
  terminalCursorTrusted_ = true;
  shownCursor_ = cursor;
}

const std::string& TerminalDisplay::moveTo(const ScreenModel& screen, int row, int column) {
  const auto cells = static_cast<std::size_t>(screen.columns() * screen.rows());
  if (moves_.size() != cells) moves_.assign(cells, std::string());
  std::string& move = moves_[static_cast<std::size_t>((row - 1) * screen.columns() + column - 1)];
  if (move.empty()) move = terminal_.controls().moveCursor(row, column);
  return move;
}

}  // namespace cdmark
