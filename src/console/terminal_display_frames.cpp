// The frames of the terminal display: what the changes did while the terminal was behind,
// noted cell by cell, and the one write that brings the terminal to the model once it has
// taken the last.

#include <algorithm>

#include "console/cp437.h"
#include "console/terminal_display.h"

namespace cdmark {
void TerminalDisplay::noteWhileBehind(const ScreenModel& screen, const ScreenChanges& changes) {
  if (!framing_) {
    // What the last item owed still goes first, in order; the frame places the cursor.
    if (!owed_.empty()) terminal_.write(owed_);
    owed_.clear();
    cursorOwed_ = false;
    framing_ = true;
  }
  for (const ScreenChange& change : changes.list()) {
    switch (change.kind) {
      case ScreenChange::Kind::cleared:
        clearOwed_ = true;
        scrollsOwed_ = 0;
        shown_.setAll(ShownCells::State::stale);
        break;
      case ScreenChange::Kind::scrolled:
        noteScroll(screen);
        break;
      case ScreenChange::Kind::textWritten:
        if (const std::optional<Place> first = placeOf(screen, change.column, change.row)) {
          shown_.setRun(first->column, first->row, static_cast<int>(change.textLength),
                        ShownCells::State::stale);
        }
        break;
      case ScreenChange::Kind::rowAdvanced:
      case ScreenChange::Kind::cursorPlaced:
        // The frame places the cursor once, where the model's stands.
        break;
    }
  }
  if (followCursor(screen)) wholeScreenOwed_ = true;
}

// After a clear the scrolls cannot show; whatever the terminal is to show then is noted cell
// by cell. More scrolls than the terminal has rows show as that many.
void TerminalDisplay::noteScroll(const ScreenModel& screen) {
  if (wholeScreenOwed_) return;
  if (!clearOwed_) {
    if (!scrollsWithModel(screen)) {
      wholeScreenOwed_ = true;
      return;
    }
    scrollsOwed_ = std::min(scrollsOwed_ + 1, shown_.rows());
  }
  shown_.scrollUp();
}

void TerminalDisplay::appendFrame(const ScreenModel& screen) {
  framing_ = false;
  const bool cleared = clearOwed_;
  const int scrolls = scrollsOwed_;
  clearOwed_ = false;
  scrollsOwed_ = 0;
  if (wholeScreenOwed_) {
    appendWholeScreen(screen);
    return;
  }
  if (cleared) {
    owed_ += terminal_.controls().clearScreen;
    terminalCursor_.reset();
  }
  for (int scroll = 0; scroll < scrolls; ++scroll) appendLineFeedOnLastRow(screen);
  appendStaleCells(screen, cleared);
}

void TerminalDisplay::appendStaleCells(const ScreenModel& screen, bool justCleared) {
  for (int row = 1; row <= shown_.rows(); ++row) {
    for (int column = 1; column <= shown_.columns();) {
      if (shown_.at(column, row) != ShownCells::State::stale) {
        ++column;
        continue;
      }
      int last = column;
      while (last < shown_.columns() && shown_.at(last + 1, row) == ShownCells::State::stale) {
        ++last;
      }
      appendCells(screen, row, column, last, justCleared);
      column = last + 1;
    }
  }
}

// Cells first to last of a terminal row, drawn from the model's row shown there.
void TerminalDisplay::appendCells(const ScreenModel& screen, int row, int first, int last,
                                  bool justCleared) {
  shown_.setRun(first, row, last - first + 1, ShownCells::State::current);
  const int modelRow = row + hiddenRowsAbove_;
  if (justCleared) {
    while (first <= last && showsAsBlank(screen.cell(first, modelRow).byte)) ++first;
    while (last >= first && showsAsBlank(screen.cell(last, modelRow).byte)) --last;
    if (first > last) return;
  }
  if (terminalCursor_ != Place{first, row}) owed_ += moveTo(screen, row, first);
  for (int column = first; column <= last; ++column) {
    appendGlyph(owed_, screen.cell(column, modelRow).byte, terminal_.controls().utf8);
  }
  if (last < shown_.columns()) {
    terminalCursor_ = Place{last + 1, row};
  } else {
    terminalCursor_.reset();
  }
}

void TerminalDisplay::fitShown(const ScreenModel& screen) {
  const int columns = std::min(screen.columns(), terminalSize_.columns);
  const int rows = std::min(screen.rows(), terminalSize_.rows);
  if (shown_.columns() != columns || shown_.rows() != rows) shown_.fit(columns, rows);
}

// The buffers keep their room from one write to the next.
void TerminalDisplay::writeOwed(const ScreenModel& screen, std::string_view before,
                                std::string_view after, std::string_view last) {
  out_ = before;
  out_ += owed_;
  out_ += after;
  appendCursorAtOutput(out_, screen);
  out_ += last;
  terminal_.write(out_);
  owed_.clear();
  cursorOwed_ = false;
}

}  // namespace cdmark
