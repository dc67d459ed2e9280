#include "console/terminal_display.h"

#include <algorithm>
#include <span>

#include "console/cp437.h"

namespace cdmark {
namespace {

bool draws(const ScreenChanges& changes) {
  const std::span<const ScreenChange> list = changes.list();
  return std::any_of(list.begin(), list.end(), [](const ScreenChange& change) {
    return change.kind == ScreenChange::Kind::textWritten ||
           change.kind == ScreenChange::Kind::cleared;
  });
}

// A terminal that cannot tell its size is taken for the usual one, as at start.
host::ScreenSize atLeastOneCell(host::ScreenSize size) {
  return {std::max(size.columns, 1), std::max(size.rows, 1)};
}

}  // namespace

TerminalDisplay::TerminalDisplay(host::Terminal& terminal)
    : terminal_(terminal), terminalSize_(atLeastOneCell(terminal.size())) {}

void TerminalDisplay::show(const ScreenModel& screen, const ScreenChanges& changes) {
  fitShown(screen);
  const bool wasFraming = framing_;
  if (framing_ || terminal_.behind()) {
    noteWhileBehind(screen, changes);
    // Behind since this very item, the terminal is given the frame the next time.
    if (wasFraming && !terminal_.behind()) {
      appendFrame(screen);
      writeOwed(screen, beforeDrawing());
    }
    return;
  }
  for (const ScreenChange& change : changes.list()) appendChange(screen, changes, change);
  if (followCursor(screen) || wholeScreenOwed_) {
    appendWholeScreen(screen);
    writeOwed(screen, beforeDrawing());
    return;
  }
  const Place cursor = cursorPlace(screen);
  if (!draws(changes)) {
    cursorOwed_ = cursorOwed_ || !owed_.empty() || shownCursor_ != cursor;
    return;
  }
  writeOwed(screen, beforeDrawing());
}

std::string_view TerminalDisplay::beforeDrawing() {
  const host::TerminalControls& controls = terminal_.controls();
  before_ = controls.hideCursor;
  if (!greyInForce_) before_ += controls.greyOnBlack;
  greyInForce_ = true;
  return before_;
}

// The console waits next (for a key, or for a tone): whatever was noted goes out now, behind
// or not, so the screen given out is the model's.
void TerminalDisplay::flush(const ScreenModel& screen) {
  if (framing_) {
    appendFrame(screen);
    writeOwed(screen, beforeDrawing());
    return;
  }
  if (!cursorOwed_ && owed_.empty()) return;
  writeOwed(screen, terminal_.controls().hideCursor);
}

void TerminalDisplay::showCursor(const ScreenModel& screen) {
  const std::string before = framing_ ? std::string(beforeDrawing()) : std::string();
  if (framing_) appendFrame(screen);
  terminalCursorTrusted_ = false;
  // The other program gets the whole terminal to scroll in.
  writeOwed(screen, before, scrollRegionReset());
  // Another program writes next and leaves the terminal's cursor and colours as it likes, and
  // whatever it writes stays until the program writes over it.
  terminalCursor_.reset();
  greyInForce_ = false;
  shown_.lendAll();
}

void TerminalDisplay::finish(const ScreenModel& screen) {
  const std::string before = framing_ ? std::string(beforeDrawing()) : std::string();
  if (framing_) appendFrame(screen);
  terminalCursorTrusted_ = false;
  // The terminal's own rendition back, so what runs after the program is not drawn in grey.
  std::string after = scrollRegionReset() + terminal_.controls().resetAttributes;
  // The shell's prompt must not start beside the last text.
  const bool midLine = screen.cursorColumn() > 1 || screen.wrapPending();
  greyInForce_ = false;
  writeOwed(screen, before, after, midLine ? "\r\n" : "");
}

void TerminalDisplay::repaint(const ScreenModel& screen, host::ScreenSize terminalSize) {
  // What was owed or noted is in the model, painted below. The region is lifted on the
  // terminal's new size (the old one may not fit it), whether or not the owed bytes had set it.
  owed_.clear();
  clearOwed_ = false;
  scrollsOwed_ = 0;
  terminalSize_ = atLeastOneCell(terminalSize);
  owed_ += scrollRegionReset();
  hiddenRowsAbove_ =
      std::clamp(hiddenRowsAbove_, 0, std::max(screen.rows() - terminalSize_.rows, 0));
  followCursor(screen);
  fitShown(screen);
  // After a stop and continue the shell had the terminal, and may have left its colours.
  greyInForce_ = false;
  if (shown_.holdsForeign()) {
    // Another program's output may still be on the terminal: no clear, and its cells are left.
    shown_.staleAllButForeign();
  } else {
    wholeScreenOwed_ = true;
  }
  // The repaint is the next frame; a terminal still behind gets it once it has taken the last,
  // so a window dragged through many sizes costs a slow terminal one repaint, not one each.
  framing_ = true;
  if (terminal_.behind()) return;
  appendFrame(screen);
  writeOwed(screen, beforeDrawing());
}

void TerminalDisplay::appendChange(const ScreenModel& screen, const ScreenChanges& changes,
                                   const ScreenChange& change) {
  if (wholeScreenOwed_) return;  // the model's final state goes out instead
  switch (change.kind) {
    case ScreenChange::Kind::cleared:
      owed_ += terminal_.controls().clearScreen;
      terminalCursor_.reset();
      shown_.setAll(ShownCells::State::current);
      break;
    case ScreenChange::Kind::scrolled:
      appendScroll(screen);
      break;
    case ScreenChange::Kind::textWritten:
      appendText(screen, change, changes.textOf(change));
      break;
    case ScreenChange::Kind::rowAdvanced:
      appendRowAdvance(screen, change);
      break;
    case ScreenChange::Kind::cursorPlaced:
      // The cursor follows the model once, at the end of the write.
      break;
  }
}

void TerminalDisplay::appendScroll(const ScreenModel& screen) {
  if (!scrollsWithModel(screen)) {
    wholeScreenOwed_ = true;
    return;
  }
  appendLineFeedOnLastRow(screen);
  shown_.scrollUp();
}

// Below a terminal with more rows, the terminal's rows under the model's must not move: a
// terminal that cannot keep a scroll to some rows is painted whole instead. On a terminal with
// fewer rows, a line feed scrolls with the model only while its last row is the model's;
// otherwise the rows shown move under a fixed frame.
bool TerminalDisplay::scrollsWithModel(const ScreenModel& screen) const {
  if (terminalSize_.rows > screen.rows()) {
    return static_cast<bool>(terminal_.controls().setScrollRegion);
  }
  return hiddenRowsAbove_ + terminalSize_.rows == screen.rows();
}

// Output post-processing is off, so the carriage return is spelled out.
void TerminalDisplay::appendLineFeedOnLastRow(const ScreenModel& screen) {
  if (terminalSize_.rows > screen.rows() && !scrollRegionSet_) {
    owed_ += terminal_.controls().setScrollRegion(1, screen.rows());
    scrollRegionSet_ = true;
    terminalCursor_.reset();
  }
  const int lastRow = std::min(terminalSize_.rows, screen.rows());
  // From anywhere on the last row the carriage return alone brings the cursor where the line
  // feed scrolls.
  if (!terminalCursor_ || terminalCursor_->row != lastRow) owed_ += moveTo(screen, lastRow, 1);
  owed_ += "\r\n";
  terminalCursor_ = Place{1, lastRow};
}

// From a known place on the row above, a carriage return and a line feed are the move; they
// cannot scroll, since the row the cursor goes to is shown below it.
void TerminalDisplay::appendRowAdvance(const ScreenModel& screen, const ScreenChange& change) {
  const std::optional<Place> target = placeOf(screen, change.column, change.row);
  if (!target || !terminalCursor_ || terminalCursor_->row != target->row - 1) return;
  owed_ += "\r\n";
  terminalCursor_ = Place{1, target->row};
}

// Each cell of a text lies just after the one before, so once the cursor stands at its first
// shown cell no further move is needed; cells past the terminal's last column are cut off.
void TerminalDisplay::appendText(const ScreenModel& screen, const ScreenChange& change,
                                 std::string_view text) {
  const std::optional<Place> first = placeOf(screen, change.column, change.row);
  if (!first) return;  // cut off: the terminal is too small for it
  const auto shown =
      std::min(text.size(), static_cast<std::size_t>(terminalSize_.columns - first->column + 1));
  if (terminalCursor_ != *first) owed_ += moveTo(screen, first->row, first->column);
  appendGlyphs(owed_, text.substr(0, shown), terminal_.controls().utf8);
  shown_.setRun(first->column, first->row, static_cast<int>(shown), ShownCells::State::current);
  const int last = first->column + static_cast<int>(shown) - 1;
  // After the last column terminals differ (some wrap at once, some wait): place it anew.
  if (last < std::min(screen.columns(), terminalSize_.columns)) {
    terminalCursor_ = Place{last + 1, first->row};
  } else {
    terminalCursor_.reset();
  }
}

// The terminal cleared and every row shown drawn from the model, trailing blanks left to the
// clear. Whatever was owed before still goes out first (it may set the scroll region the
// display counts on); the clear then covers it.
void TerminalDisplay::appendWholeScreen(const ScreenModel& screen) {
  wholeScreenOwed_ = false;
  owed_ += terminal_.controls().clearScreen;
  terminalCursor_.reset();
  shown_.setAll(ShownCells::State::current);
  const int shownColumns = std::min(screen.columns(), terminalSize_.columns);
  const int shownRows = std::min(terminalSize_.rows, screen.rows() - hiddenRowsAbove_);
  for (int row = 1; row <= shownRows; ++row) {
    const int modelRow = row + hiddenRowsAbove_;
    int lastDrawn = shownColumns;
    while (lastDrawn > 0 && showsAsBlank(screen.cell(lastDrawn, modelRow).byte)) --lastDrawn;
    if (lastDrawn == 0) continue;
    owed_ += moveTo(screen, row, 1);
    for (int column = 1; column <= lastDrawn; ++column) {
      appendGlyph(owed_, screen.cell(column, modelRow).byte, terminal_.controls().utf8);
    }
    terminalCursor_ = Place{lastDrawn + 1, row};
    if (lastDrawn == shownColumns) terminalCursor_.reset();
  }
}

void TerminalDisplay::appendCursorAtOutput(std::string& out, const ScreenModel& screen) {
  const Place cursor = cursorPlace(screen);
  if (!terminalCursorTrusted_ || terminalCursor_ != cursor) {
    out += moveTo(screen, cursor.row, cursor.column);
  }
  out += terminal_.controls().showCursor;
  terminalCursor_ = cursor;
  terminalCursorTrusted_ = true;
  shownCursor_ = cursor;
}

// The whole terminal scrolls again; the reset homes the cursor.
std::string TerminalDisplay::scrollRegionReset() {
  if (!scrollRegionSet_) return {};
  scrollRegionSet_ = false;
  terminalCursor_.reset();
  return terminal_.controls().setScrollRegion(1, terminalSize_.rows);
}

const std::string& TerminalDisplay::moveTo(const ScreenModel& screen, int row, int column) {
  if (row > screen.rows() || column > screen.columns()) {
    uncachedMove_ = terminal_.controls().moveCursor(row, column);
    return uncachedMove_;
  }
  const auto cells = static_cast<std::size_t>(screen.columns() * screen.rows());
  if (moves_.size() != cells) moves_.assign(cells, std::string());
  std::string& move = moves_[static_cast<std::size_t>((row - 1) * screen.columns() + column - 1)];
  if (move.empty()) move = terminal_.controls().moveCursor(row, column);
  return move;
}

std::optional<TerminalDisplay::Place> TerminalDisplay::placeOf(const ScreenModel&, int column,
                                                               int row) const {
  const int shownRow = row - hiddenRowsAbove_;
  if (shownRow < 1 || shownRow > terminalSize_.rows || column > terminalSize_.columns) {
    return std::nullopt;
  }
  return Place{column, shownRow};
}

TerminalDisplay::Place TerminalDisplay::cursorPlace(const ScreenModel& screen) const {
  return {std::min(screen.cursorColumn(), terminalSize_.columns),
          std::clamp(screen.cursorRow() - hiddenRowsAbove_, 1, terminalSize_.rows)};
}

bool TerminalDisplay::followCursor(const ScreenModel& screen) {
  int hidden = hiddenRowsAbove_;
  const int row = screen.cursorRow();
  if (row - hidden > terminalSize_.rows) hidden = row - terminalSize_.rows;
  if (row - hidden < 1) hidden = row - 1;
  hidden = std::clamp(hidden, 0, std::max(screen.rows() - terminalSize_.rows, 0));
  if (hidden == hiddenRowsAbove_) return false;
  hiddenRowsAbove_ = hidden;
  return true;
}

}  // namespace cdmark
