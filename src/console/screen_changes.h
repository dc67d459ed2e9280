#pragma once
// What the screen model did since a display was last told, in the order it happened. A run of
// bytes written one after another on one row is one change, its bytes kept in a store beside
// the list, so a display draws the run in one go and no change asks for room of its own.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cdmark {

// One change of the screen. Columns and rows count from 1.
struct ScreenChange {
  enum class Kind : std::uint8_t {
    cleared,       // every cell blank, cursor at the top-left corner
    textWritten,   // bytes stored in the cells of one row from column, row on, left to right
    scrolled,      // rows 2 to H moved up one, a blank row H brought in
    rowAdvanced,   // the cursor went on to column 1 of the next row, without a scroll
    cursorPlaced,  // the cursor was put somewhere else (column, row) without writing
  };
  Kind kind;
  int column = 0;
  int row = 0;
  // A text's bytes: where they start in the store of the changes taken with it, and how many.
  std::uint32_t textStart = 0;
  std::uint32_t textLength = 0;
};

// The changes and the bytes their texts wrote. Only the screen model adds to them; taking them
// hands the list and the store over whole, so their room goes back and forth between the model
// and whoever takes them rather than being asked for anew.
class ScreenChanges {
 public:
  std::span<const ScreenChange> list() const { return list_; }
  bool empty() const { return list_.empty(); }
  // The bytes of a textWritten change (empty for every other kind).
  std::string_view textOf(const ScreenChange& change) const {
    return std::string_view(text_).substr(change.textStart, change.textLength);
  }

 private:
  friend class ScreenModel;

  void clear() {
    list_.clear();
    text_.clear();
  }

  std::vector<ScreenChange> list_;
  std::string text_;
};

}  // namespace cdmark
