/*
 * Keeps one state per cell in a single row-by-row array, so runs and scrolls work on contiguous
 * ranges. Foreign marks outlast staleAllButForeign and, where the cell remains, fit; setRun and
 * setAll overwrite them.
 */
#include "console/shown_cells.h"

#include <algorithm>

namespace cdmark {

void ShownCells::fit(int columns, int rows) {
  std::vector<State> fitted(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows),
                            State::stale);
  for (int row = 1; row <= std::min(rows, rows_); ++row) {
    for (int column = 1; column <= std::min(columns, columns_); ++column) {
      if (at(column, row) == State::foreign) {
        // Indexed by the new width while at() still reads by the old, so columns_ must change only
        // after the loop: from 80 to 100 columns, row 2 column 1 moves from index 80 to 100.
        fitted[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(columns) +
               static_cast<std::size_t>(column - 1)] = State::foreign;
      }
    }
  }
  columns_ = columns;
  rows_ = rows;
  states_ = std::move(fitted);
}

void ShownCells::setRun(int column, int row, int count, State state) {
  if (row < 1 || row > rows_ || column < 1 || column > columns_) return;
  // Ten cells from column 75 of 80 end at 80; 84 would spill into the next row.
  const int last = std::min(column + count - 1, columns_);
  std::fill(states_.begin() + static_cast<std::ptrdiff_t>(indexOf(column, row)),
            states_.begin() + static_cast<std::ptrdiff_t>(indexOf(last, row)) + 1, state);
}

void ShownCells::setAll(State state) { std::fill(states_.begin(), states_.end(), state); }

void ShownCells::staleAllButForeign() {
  for (State& cell : states_) {
    if (cell != State::foreign) cell = State::stale;
  }
}

void ShownCells::lendAll() { std::fill(states_.begin(), states_.end(), State::foreign); }

void ShownCells::scrollUp() {
  if (rows_ == 0) return;
  // Row 1's states wrap round to the last row, where the fill replaces them, foreign ones
  // included.
  std::rotate(states_.begin(), states_.begin() + columns_, states_.end());
  std::fill(states_.end() - columns_, states_.end(), State::current);
}

bool ShownCells::holdsForeign() const {
  return std::find(states_.begin(), states_.end(), State::foreign) != states_.end();
}

}  // namespace cdmark
