#include "console/line_log_display.h"

#include <algorithm>
#include <cstddef>

#include "console/cp437.h"

namespace cdmark {
namespace {

bool showsAsBlank(char byte) { return byte == ' ' || byte == '\0'; }

}  // namespace

LineLogDisplay::LineLogDisplay(host::Terminal& terminal, int columns, int rows)
    : terminal_(terminal),
      columns_(std::max(columns, 1)),
      rows_(static_cast<std::size_t>(std::max(rows, 1))) {
  blankAll();
}

void LineLogDisplay::show(const ScreenModel&, std::span<const ScreenChange> changes) {
  for (const ScreenChange& change : changes) apply(change);
}

void LineLogDisplay::showCursor(const ScreenModel&) {}

void LineLogDisplay::finish(const ScreenModel&) {
  if (cursorRowUnlogged_) logCursorRow();
}

void LineLogDisplay::apply(const ScreenChange& change) {
  switch (change.kind) {
    case ScreenChange::Kind::cleared:
      if (cursorRowUnlogged_) logCursorRow();
      blankAll();
      cursorRow_ = 1;
      break;
    case ScreenChange::Kind::cellWritten:
      moveToRow(change.row);
      rows_[static_cast<std::size_t>(change.row - 1)][static_cast<std::size_t>(change.column - 1)] =
          static_cast<char>(change.byte);
      cursorRowUnlogged_ = true;
      break;
    case ScreenChange::Kind::scrolled:
      // Also an empty row: a line end after a full row leaves one, and the log keeps it.
      logCursorRow();
      scrollUp();
      break;
    case ScreenChange::Kind::rowAdvanced:
      logCursorRow();
      cursorRow_ = change.row;
      break;
    case ScreenChange::Kind::cursorPlaced:
      moveToRow(change.row);
      break;
  }
}

// A jump to another row leaves the old one; it is logged only when it holds something new, so
// going back to an earlier position does not log a row twice.
void LineLogDisplay::moveToRow(int row) {
  if (row == cursorRow_) return;
  if (cursorRowUnlogged_) logCursorRow();
  cursorRow_ = row;
}

void LineLogDisplay::logCursorRow() {
  const std::string& cells = rows_[static_cast<std::size_t>(cursorRow_ - 1)];
  const auto end = std::find_if_not(cells.rbegin(), cells.rend(), showsAsBlank).base();
  std::string line;
  for (auto cell = cells.begin(); cell != end; ++cell) {
    appendGlyph(line, static_cast<std::uint8_t>(*cell), terminal_.controls().utf8);
  }
  terminal_.writeLogLine(line);
  cursorRowUnlogged_ = false;
}

void LineLogDisplay::scrollUp() {
  std::rotate(rows_.begin(), rows_.begin() + 1, rows_.end());
  rows_.back().assign(static_cast<std::size_t>(columns_), ' ');
  cursorRow_ = static_cast<int>(rows_.size());
}

void LineLogDisplay::blankAll() {
  for (std::string& row : rows_) row.assign(static_cast<std::size_t>(columns_), ' ');
  cursorRowUnlogged_ = false;
}

}  // namespace cdmark
