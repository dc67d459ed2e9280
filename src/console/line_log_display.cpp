#include "console/line_log_display.h"

#include <algorithm>
#include <cstddef>

#include "console/cp437.h"
#include "failure/escaped_text.h"

namespace cdmark {
namespace {

// The control bytes, which the screen shows as glyphs. A log is read as text, by tools that take
// a line end for a line end: escaped, a typed or stored control byte can neither split a logged
// row nor act on the terminal the log is shown on.
bool isControlByte(std::uint8_t byte) { return (byte >= 0x01 && byte < 0x20) || byte == 0x7F; }

void appendLogged(std::string& line, std::uint8_t byte, bool utf8) {
  if (isControlByte(byte)) {
    appendEscapedByte(line, byte);
  } else {
    appendGlyph(line, byte, utf8);
  }
}

}  // namespace

LineLogDisplay::LineLogDisplay(host::Terminal& terminal, int columns, int rows)
    : terminal_(terminal),
      columns_(std::max(columns, 1)),
      rows_(static_cast<std::size_t>(std::max(rows, 1))),
      states_(rows_.size()) {
  blankAll();
}

void LineLogDisplay::show(const ScreenModel&, const ScreenChanges& changes) {
  for (const ScreenChange& change : changes.list()) apply(changes, change);
}

void LineLogDisplay::showCursor(const ScreenModel&) {}

void LineLogDisplay::finish(const ScreenModel&) {
  if (cursorRowState().unlogged) logCursorRow();
}

void LineLogDisplay::apply(const ScreenChanges& changes, const ScreenChange& change) {
  switch (change.kind) {
    case ScreenChange::Kind::cleared:
      if (cursorRowState().unlogged) logCursorRow();
      blankAll();
      cursorRow_ = 1;
      break;
    case ScreenChange::Kind::textWritten:
      moveToRow(change.row);
      rows_[static_cast<std::size_t>(change.row - 1)].replace(
          static_cast<std::size_t>(change.column - 1), change.textLength, changes.textOf(change));
      cursorRowState().unlogged = true;
      break;
    case ScreenChange::Kind::scrolled:
      leaveCursorRow();
      scrollUp();
      break;
    case ScreenChange::Kind::rowAdvanced:
      leaveCursorRow();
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
  if (cursorRowState().unlogged) logCursorRow();
  cursorRow_ = row;
}

// Left by a line end, a wrap or a scroll: an empty row is logged too (a line end after a full
// row leaves one, and the log keeps it), but a row already logged only when it holds something
// new.
void LineLogDisplay::leaveCursorRow() {
  const RowState& state = cursorRowState();
  if (state.unlogged || !state.logged) logCursorRow();
}

LineLogDisplay::RowState& LineLogDisplay::cursorRowState() {
  return states_[static_cast<std::size_t>(cursorRow_ - 1)];
}

void LineLogDisplay::logCursorRow() {
  const std::string& cells = rows_[static_cast<std::size_t>(cursorRow_ - 1)];
  const auto end = std::find_if_not(cells.rbegin(), cells.rend(), [](char byte) {
                     return showsAsBlank(static_cast<std::uint8_t>(byte));
                   }).base();
  std::string line;
  for (auto cell = cells.begin(); cell != end; ++cell) {
    appendLogged(line, static_cast<std::uint8_t>(*cell), terminal_.controls().utf8);
  }
  terminal_.writeLogLine(line);
  cursorRowState() = RowState{true, false};
}

void LineLogDisplay::scrollUp() {
  std::rotate(rows_.begin(), rows_.begin() + 1, rows_.end());
  std::rotate(states_.begin(), states_.begin() + 1, states_.end());
  rows_.back().assign(static_cast<std::size_t>(columns_), ' ');
  states_.back() = RowState{};
  cursorRow_ = static_cast<int>(rows_.size());
}

void LineLogDisplay::blankAll() {
  for (std::string& row : rows_) row.assign(static_cast<std::size_t>(columns_), ' ');
  std::fill(states_.begin(), states_.end(), RowState{});
}

}  // namespace cdmark
