#include "console/screen_model.h"

#include <algorithm>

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
  changes_.list_.push_back({ScreenChange::Kind::cleared});
}

void ScreenModel::putByte(std::uint8_t byte) {
  const char stored = static_cast<char>(byte);
  putText(std::string_view(&stored, 1));
}

void ScreenModel::putText(std::string_view bytes) {
  while (!bytes.empty()) {
    settlePendingWrap();
    const auto room = static_cast<std::size_t>(columns_ - cursorColumn_ + 1);
    const std::string_view share = bytes.substr(0, room);
    bytes.remove_prefix(share.size());
    writeCells(share);
    if (share.size() < room) {
      cursorColumn_ += static_cast<int>(share.size());
    } else if (cursorRow_ < rows_) {
      advanceRow();
    } else {
      // The bottom-right cell: scrolling now would leave a text that ends there a row too high.
      cursorColumn_ = columns_;
      wrapPending_ = true;
    }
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
    changes_.list_.push_back({ScreenChange::Kind::cursorPlaced, cursorColumn_, cursorRow_});
  }
  const char blank = static_cast<char>(kBlank);
  writeCells(std::string_view(&blank, 1));
}

void ScreenModel::placeCursor(int column, int row, bool wrapPending) {
  cursorColumn_ = std::clamp(column, 1, columns_);
  cursorRow_ = std::clamp(row, 1, rows_);
  wrapPending_ = wrapPending && cursorColumn_ == columns_ && cursorRow_ == rows_;
  changes_.list_.push_back({ScreenChange::Kind::cursorPlaced, cursorColumn_, cursorRow_});
}

ScreenChanges ScreenModel::takeChanges() {
  ScreenChanges taken;
  takeChanges(taken);
  return taken;
}

void ScreenModel::takeChanges(ScreenChanges& taken) {
  taken.clear();
  taken.list_.swap(changes_.list_);
  taken.text_.swap(changes_.text_);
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
  changes_.list_.push_back({ScreenChange::Kind::rowAdvanced, cursorColumn_, cursorRow_});
}

// The old top row becomes the new bottom row, blanked.
void ScreenModel::scrollUp() {
  const auto top = cells_.begin() + static_cast<std::ptrdiff_t>(indexOf(1, 1));
  std::fill(top, top + columns_, Cell{});
  topRow_ = topRow_ + 1 == rows_ ? 0 : topRow_ + 1;
  changes_.list_.push_back({ScreenChange::Kind::scrolled});
}

// The cells of a row lie side by side in the store.
void ScreenModel::writeCells(std::string_view bytes) {
  Cell* cell = &cellAt(cursorColumn_, cursorRow_);
  for (const char byte : bytes) *cell++ = Cell{static_cast<std::uint8_t>(byte), kGreyOnBlack};
  recordText(bytes);
}

// Bytes written just after the last change's text, on its row and with nothing done between,
// lengthen that text: its bytes are the last in the store.
void ScreenModel::recordText(std::string_view bytes) {
  std::vector<ScreenChange>& list = changes_.list_;
  std::string& store = changes_.text_;
  const bool lengthensLast =
      !list.empty() && list.back().kind == ScreenChange::Kind::textWritten &&
      list.back().row == cursorRow_ &&
      list.back().column + static_cast<int>(list.back().textLength) == cursorColumn_;
  if (lengthensLast) {
    list.back().textLength += static_cast<std::uint32_t>(bytes.size());
  } else {
    list.push_back({ScreenChange::Kind::textWritten, cursorColumn_, cursorRow_,
                    static_cast<std::uint32_t>(store.size()),
                    static_cast<std::uint32_t>(bytes.size())});
  }
  store.append(bytes);
}

bool needsLineEndBefore(const ScreenModel& screen, std::size_t itemLength) {
  const auto width = static_cast<std::size_t>(screen.columns());
  if (itemLength == 0 || itemLength > width) return false;
  const std::size_t column =
      screen.wrapPending() ? 0 : static_cast<std::size_t>(screen.cursorColumn());
  return column + itemLength - 1 > width;
}

}  // namespace cdmark
