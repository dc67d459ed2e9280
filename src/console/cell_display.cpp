#include "console/cell_display.h"

#include <algorithm>
#include <utility>

#include "console/cp437.h"

namespace cdmark {
namespace {

// An item the console draws faster than this keeps it up with the program; one slower asks
// for a rest.
constexpr std::chrono::microseconds kSlowDrawing{250};
// The rest, as a multiple of the time the drawing took: the console draws at most a quarter
// of the time.
constexpr int kRestPerDrawing = 3;

}  // namespace

CellDisplay::CellDisplay(host::ConsoleCells& cells, std::function<Clock::time_point()> now)
    : cells_(cells), now_(std::move(now)) {}

void CellDisplay::show(const ScreenModel& screen, const ScreenChanges& changes) {
  if (shown_.columns() != screen.columns() || shown_.rows() != screen.rows()) {
    shown_.fit(screen.columns(), screen.rows());
    shown_.setAll(ShownCells::State::current);
  }
  const Clock::time_point start = now_();
  if (noted_ || start < restUntil_) {
    note(changes);
    if (start >= restUntil_) drawNoted(screen);
    return;
  }
  for (const ScreenChange& change : changes.list()) apply(changes, change);
  writeRun();
  placeCursor(screen);
  restAfter(start);
}

void CellDisplay::flush(const ScreenModel& screen) {
  if (noted_) {
    drawNoted(screen);
  } else {
    placeCursor(screen);
  }
}

// Another program writes next; what it writes stays until the program writes over it.
void CellDisplay::showCursor(const ScreenModel& screen) {
  flush(screen);
  shown_.lendAll();
}

void CellDisplay::finish(const ScreenModel& screen) { flush(screen); }

// After another program had the console, what it wrote stays: nothing is cleared, and only the
// cells the program itself showed or wrote since are written again.
void CellDisplay::repaint(const ScreenModel& screen, host::ScreenSize terminalSize) {
  run_.clear();
  noted_ = false;
  clearOwed_ = false;
  scrollsOwed_ = 0;
  hideCursor();
  const bool keepForeign = shown_.holdsForeign();
  if (!keepForeign) cells_.clear();
  const int columns = std::min(screen.columns(), terminalSize.columns);
  const int rows = std::min(screen.rows(), terminalSize.rows);
  for (int row = 1; row <= rows; ++row) {
    // The blanks at a row's end are already there when the window was just cleared.
    int last = columns;
    while (!keepForeign && last > 0 && screen.cell(last, row).byte == kBlank) --last;
    for (int column = 1; column <= last; ++column) {
      if (keepForeign && shown_.at(column, row) == ShownCells::State::foreign) {
        writeRun();
        continue;
      }
      if (run_.empty()) {
        runColumn_ = column;
        runRow_ = row;
      }
      run_.push_back(static_cast<char16_t>(glyphFor(screen.cell(column, row).byte)));
    }
    writeRun();
  }
  if (!keepForeign) shown_.setAll(ShownCells::State::current);
  placeCursor(screen);
}

void CellDisplay::apply(const ScreenChanges& changes, const ScreenChange& change) {
  switch (change.kind) {
    case ScreenChange::Kind::cleared:
      run_.clear();
      cells_.clear();
      shown_.setAll(ShownCells::State::current);
      break;
    case ScreenChange::Kind::scrolled:
      writeRun();
      cells_.scrollUp();
      shown_.scrollUp();
      break;
    case ScreenChange::Kind::textWritten:
      addText(change, changes.textOf(change));
      shown_.setRun(change.column, change.row, static_cast<int>(change.textLength),
                    ShownCells::State::current);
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

// More scrolls than the window has rows show as that many; after a clear they cannot show.
void CellDisplay::note(const ScreenChanges& changes) {
  noted_ = true;
  for (const ScreenChange& change : changes.list()) {
    switch (change.kind) {
      case ScreenChange::Kind::cleared:
        clearOwed_ = true;
        scrollsOwed_ = 0;
        shown_.setAll(ShownCells::State::stale);
        break;
      case ScreenChange::Kind::scrolled:
        if (!clearOwed_) scrollsOwed_ = std::min(scrollsOwed_ + 1, shown_.rows());
        shown_.scrollUp();
        break;
      case ScreenChange::Kind::textWritten:
        shown_.setRun(change.column, change.row, static_cast<int>(change.textLength),
                      ShownCells::State::stale);
        break;
      case ScreenChange::Kind::rowAdvanced:
      case ScreenChange::Kind::cursorPlaced:
        break;
    }
  }
}

void CellDisplay::drawNoted(const ScreenModel& screen) {
  const Clock::time_point start = now_();
  const bool cleared = std::exchange(clearOwed_, false);
  const int scrolls = std::exchange(scrollsOwed_, 0);
  noted_ = false;
  cells_.setCursorVisible(false);
  cursorHidden_ = true;
  if (cleared) cells_.clear();
  for (int scroll = 0; scroll < scrolls; ++scroll) cells_.scrollUp();
  drawStaleCells(screen, cleared);
  placeCursor(screen);
  restAfter(start);
}

void CellDisplay::drawStaleCells(const ScreenModel& screen, bool justCleared) {
  for (int row = 1; row <= shown_.rows(); ++row) {
    for (int column = 1; column <= shown_.columns(); ++column) {
      if (shown_.at(column, row) != ShownCells::State::stale) continue;
      shown_.set(column, row, ShownCells::State::current);
      const std::uint8_t byte = screen.cell(column, row).byte;
      if (justCleared && showsAsBlank(byte)) {
        writeRun();
        continue;
      }
      if (run_.empty() || runRow_ != row || runColumn_ + static_cast<int>(run_.size()) != column) {
        writeRun();
        runColumn_ = column;
        runRow_ = row;
      }
      run_.push_back(static_cast<char16_t>(glyphFor(byte)));
    }
    writeRun();
  }
}

void CellDisplay::restAfter(Clock::time_point start) {
  const Clock::time_point end = now_();
  const Clock::duration took = end - start;
  if (took > kSlowDrawing) restUntil_ = end + took * kRestPerDrawing;
}

}  // namespace cdmark
