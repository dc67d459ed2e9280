#pragma once
// What a terminal shows of the screen model, cell by cell, as far as the bytes given to it go:
// a cell is current (it shows the model's cell), stale (it shows something of the program's
// that the model has since changed, so the next frame draws it) or foreign (another program may
// have written there since, and the model has not written over it). Kept over the part of the
// terminal the model covers, in the terminal's own rows and columns, counted from 1.
//
// A frame for a terminal that fell behind draws only the stale cells, so another program's
// output stays until the program writes over it, as it does when every item is drawn.

#include <cstdint>
#include <vector>

namespace cdmark {

class ShownCells {
 public:
  enum class State : std::uint8_t { current, stale, foreign };

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  State at(int column, int row) const { return states_[indexOf(column, row)]; }

  // Takes a new size; every cell is then stale, but for the foreign ones still in it. (A run
  // clears the screen before it shows anything, so what is there at first is no one's.)
  void fit(int columns, int rows);
  void set(int column, int row, State state) { states_[indexOf(column, row)] = state; }
  // Cells column to column + count - 1 of one row, cut at the last column.
  void setRun(int column, int row, int count, State state);
  // Every cell, foreign ones too (the terminal is cleared, or painted whole).
  void setAll(State state);
  // Every cell but the foreign ones stale: the terminal's rows show other rows of the model now.
  void staleAllButForeign();
  // Every cell foreign: another program has the terminal.
  void lendAll();
  // Rows 2 to the last up one, the last current: the terminal scrolled with the model, and the
  // row it brought in is blank as the model's.
  void scrollUp();
  bool holdsForeign() const;

 private:
  std::size_t indexOf(int column, int row) const {
    return static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(columns_) +
           static_cast<std::size_t>(column - 1);
  }

  int columns_ = 0;
  int rows_ = 0;
  std::vector<State> states_;
};

}  // namespace cdmark
