#include "console/screen_model.h"

#include <algorithm>
#include <utility>

namespace cdmark {

ScreenModel::ScreenModel(int columns, int rows)
    : columns_(std::clamp(columns, 1, kMaxScreenSide)),
      rows_(std::clamp(rows, 1, kMaxScreenSide)),
      cells_(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_)) {}

// Row r of the screen is stored row (r - 1 + topRow_) mod H: a scroll moves the top, not the
// cells.
std::size_t ScreenModel::indexOf(int column, int row) const {
  int stored = row - 1 + topRow_;
  if (stored >= rows_) stored -= rows_;
  return static_cast<std::size_t>(stored) * static_cast<std::size_t>(columns_) +
         static_cast<std::size_t>(column - 1);
}

const Cell& ScreenModel::cell(int column, int row) const { return cells_[indexOf(column, row)]; }

Cell& ScreenModel::cellAt(int column, int row) { return cells_[indexOf(column, row)]; }

void ScreenModel::clear() {
  std::fill(cells_.begin(), cells_.end(), Cell{});
  topRow_ = 0;
  cursorColumn_ = 1;
  cursorRow_ = 1;
  wrapPending_ = false;
  changes_.push_back({ScreenChange::Kind::cleared});
}

void ScreenModel::putByte(std::uint8_t byte) {
  settlePendingWrap();
  writeCell(byte);
  if (cursorColumn_ < columns_) {
    ++cursorColumn_;
  } else if (cursorRow_ < rows_) {
    advanceRow();
  } else {
    // The bottom-right cell: scrolling now would leave a text that ends there a row too high.
    wrapPending_ = true;
  }
}

void ScreenModel::endLine() {
  settlePendingWrap();
  if (cursorRow_ < rows_) {
    advanceRow();
  } else {
    scrollUp();
    cursorColumn_ = 1;
  }
}

void ScreenModel::stepBackAndBlank() {
  if (wrapPending_) {
    // The last byte stands in the bottom-right cell, where the cursor already is.
    wrapPending_ = false;
  } else if (cursorColumn_ > 1) {
    --cursorColumn_;
  } else if (cursorRow_ > 1) {
    --cursorRow_;
    cursorColumn_ = columns_;
    changes_.push_back({ScreenChange::Kind::cursorPlaced, cursorColumn_, cursorRow_});
  }
  writeCell(kBlank);
}

void ScreenModel::placeCursor(int column, int row, bool wrapPending) {
  cursorColumn_ = std::clamp(column, 1, columns_);
  cursorRow_ = std::clamp(row, 1, rows_);
  wrapPending_ = wrapPending && cursorColumn_ == columns_ && cursorRow_ == rows_;
  changes_.push_back({ScreenChange::Kind::cursorPlaced, cursorColumn_, cursorRow_});
}

std::vector<ScreenChange> ScreenModel::takeChanges() {
  std::vector<ScreenChange> taken;
  taken.swap(changes_);
  return taken;
}

void ScreenModel::takeChanges(std::vector<ScreenChange>& taken) {
  taken.clear();
  taken.swap(changes_);
}

void ScreenModel::settlePendingWrap() {
  if (!wrapPending_) return;
  wrapPending_ = false;
  scrollUp();
  cursorColumn_ = 1;
}

void ScreenModel::advanceRow() {
  cursorColumn_ = 1;
  ++cursorRow_;
  changes_.push_back({ScreenChange::Kind::rowAdvanced, cursorColumn_, cursorRow_});
}

// The old top row becomes the new bottom row, blanked.
void ScreenModel::scrollUp() {
  const auto top = cells_.begin() + static_cast<std::ptrdiff_t>(indexOf(1, 1));
  std::fill(top, top + columns_, Cell{});
  topRow_ = topRow_ + 1 == rows_ ? 0 : topRow_ + 1;
  changes_.push_back({ScreenChange::Kind::scrolled});
}

void ScreenModel::writeCell(std::uint8_t byte) {
  cellAt(cursorColumn_, cursorRow_) = Cell{byte, kGreyOnBlack};
  changes_.push_back({ScreenChange::Kind::cellWritten, cursorColumn_, cursorRow_, byte});
}

bool needsLineEndBefore(const ScreenModel& screen, std::size_t itemLength) {
  const auto width = static_cast<std::size_t>(screen.columns());
  if (itemLength == 0 || itemLength > width) return false;
  const std::size_t column =
      screen.wrapPending() ? 0 : static_cast<std::size_t>(screen.cursorColumn());
  return column + itemLength - 1 > width;
}

}  // namespace cdmark
