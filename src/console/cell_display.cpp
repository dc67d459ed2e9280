#include "console/cell_display.h"

#include <algorithm>

#include "console/cp437.h"

namespace cdmark {

CellDisplay::CellDisplay(host::ConsoleCells& cells) : cells_(cells) {}

void CellDisplay::show(const ScreenModel& screen, const ScreenChanges& changes) {
  for (const ScreenChange& change : changes.list()) apply(changes, change);
  writeRun();
  placeCursor(screen);
}

void CellDisplay::flush(const ScreenModel& screen) { placeCursor(screen); }

void CellDisplay::showCursor(const ScreenModel& screen) { placeCursor(screen); }

void CellDisplay::finish(const ScreenModel& screen) { placeCursor(screen); }

void CellDisplay::repaint(const ScreenModel& screen, host::ScreenSize terminalSize) {
  run_.clear();
  hideCursor();
  cells_.clear();
  const int columns = std::min(screen.columns(), terminalSize.columns);
  const int rows = std::min(screen.rows(), terminalSize.rows);
  for (int row = 1; row <= rows; ++row) {
    // The blanks at a row's end are already there: the window was just cleared.
    int last = columns;
    while (last > 0 && screen.cell(last, row).byte == kBlank) --last;
    std::u16string glyphs;
    for (int column = 1; column <= last; ++column) {
      glyphs.push_back(static_cast<char16_t>(glyphFor(screen.cell(column, row).byte)));
    }
    if (!glyphs.empty()) cells_.writeGlyphs(1, row, glyphs);
  }
  placeCursor(screen);
}

void CellDisplay::apply(const ScreenChanges& changes, const ScreenChange& change) {
  switch (change.kind) {
    case ScreenChange::Kind::cleared:
      run_.clear();
      cells_.clear();
      break;
    case ScreenChange::Kind::scrolled:
      writeRun();
      cells_.scrollUp();
      break;
    case ScreenChange::Kind::textWritten:
      addText(change, changes.textOf(change));
      break;
    case ScreenChange::Kind::rowAdvanced:
    case ScreenChange::Kind::cursorPlaced:
      // The cursor follows the model once, after the item.
      break;
  }
}

// A text that goes on where the run ends (the cursor was put back there in between) joins it.
void CellDisplay::addText(const ScreenChange& change, std::string_view text) {
  const bool continuesRun = !run_.empty() && change.row == runRow_ &&
                            change.column == runColumn_ + static_cast<int>(run_.size());
  if (!continuesRun) {
    writeRun();
    runColumn_ = change.column;
    runRow_ = change.row;
  }
  hideCursor();
  // Every code-page-437 glyph lies in the Basic Multilingual Plane: one UTF-16 unit.
  for (const char byte : text) {
    run_.push_back(static_cast<char16_t>(glyphFor(static_cast<std::uint8_t>(byte))));
  }
}

void CellDisplay::writeRun() {
  if (run_.empty()) return;
  cells_.writeGlyphs(runColumn_, runRow_, run_);
  run_.clear();
}

void CellDisplay::hideCursor() {
  if (cursorHidden_) return;
  cells_.setCursorVisible(false);
  cursorHidden_ = true;
}

void CellDisplay::placeCursor(const ScreenModel& screen) {
  cells_.placeCursor(screen.cursorColumn(), screen.cursorRow());
  if (cursorHidden_) {
    cells_.setCursorVisible(true);
    cursorHidden_ = false;
  }
}

}  // namespace cdmark
