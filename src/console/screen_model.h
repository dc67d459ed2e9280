#pragma once
// The text screen as the program sees it: W x H cells of a byte and an attribute, the cursor and
// its wrap-pending state. It decides every wrap, scroll and line end; a display only mirrors the
// changes it records, so the screen can be tested with no terminal attached.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "console/screen_changes.h"

namespace cdmark {

// Light grey on black: every cell the program writes, blanks included, gets it.
inline constexpr std::uint8_t kGreyOnBlack = 7;
inline constexpr std::uint8_t kBlank = 0x20;
// A cell shows as a blank when it holds a blank or a NUL (whose glyph is a blank).
inline constexpr bool showsAsBlank(std::uint8_t byte) { return byte == kBlank || byte == 0; }
// The most columns and rows a screen has, whatever the terminal claims: DOS screens are far
// smaller, and the model's memory stays bounded.
inline constexpr int kMaxScreenSide = 255;

struct Cell {
  std::uint8_t byte = kBlank;
  std::uint8_t attribute = kGreyOnBlack;
  friend bool operator==(const Cell&, const Cell&) = default;
};

class ScreenModel {
 public:
  // A screen of at least one cell and at most kMaxScreenSide columns and rows; the cursor starts
  // in the top-left corner.
  ScreenModel(int columns, int rows);

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  int cursorColumn() const { return cursorColumn_; }
  int cursorRow() const { return cursorRow_; }
  // Set when a write filled the bottom-right cell: the scroll waits for the next write or line end.
  bool wrapPending() const { return wrapPending_; }
  const Cell& cell(int column, int row) const;

  // Every cell blank, the cursor to column 1 of row 1.
  void clear();
  // Stores the byte at the cursor and moves on, wrapping after column W and scrolling below row H
  // (a scroll owed by a pending wrap comes first).
  void putByte(std::uint8_t byte);
  // The bytes one after another as putByte stores them, a row's share at a time.
  void putText(std::string_view bytes);
  // The cursor to column 1 of the next row, scrolling on the last; a pending wrap scrolls first.
  void endLine();
  // The cursor back one cell (to the end of the row above from column 1), that cell blanked.
  void stepBackAndBlank();
  // Puts the cursor where an earlier output stood; a wrap can only be pending in the last cell.
  void placeCursor(int column, int row, bool wrapPending);

  // The changes since the last take, oldest first. The model keeps only these: its memory
  // beyond the cells grows with what was done since the last take, never with the whole run.
  ScreenChanges takeChanges();
  // The same into `taken`, whose room the model keeps for the changes to come.
  void takeChanges(ScreenChanges& taken);

 private:
  std::size_t indexOf(int column, int row) const;
  Cell& cellAt(int column, int row);
  void settlePendingWrap();
  void advanceRow();
  void scrollUp();
  // Stores the bytes from the cursor on, within its row; the cursor does not move.
  void writeCells(std::string_view bytes);
  void recordText(std::string_view bytes);

  int columns_;
  int rows_;
  std::vector<Cell> cells_;
  // Where screen row 1 is stored: a scroll turns the rows round rather than moving them.
  int topRow_ = 0;
  int cursorColumn_ = 1;
  int cursorRow_ = 1;
  bool wrapPending_ = false;
  ScreenChanges changes_;
};

// The whole-item rule: an item that would run past column W and fits on one row starts on a
// new line. An empty item never does, nor one longer than W (it simply wraps); while a wrap is
// pending the cursor counts as column 0, so the rule never asks for one then.
bool needsLineEndBefore(const ScreenModel& screen, std::size_t itemLength);

}  // namespace cdmark
