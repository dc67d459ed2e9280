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

void CellDisplay::showCursor(const ScreenModel& screen) { flush(screen); }

void CellDisplay::finish(const ScreenModel& screen) { flush(screen); }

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
  if (!cursorHidden_) {
    cells_.setCursorVisible(false);
    cursorHidden_ = true;
  }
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
