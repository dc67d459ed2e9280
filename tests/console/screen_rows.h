/*
 * Turns a ScreenModel's cells and cursor into values a test can compare and print, and feeds it
 * text byte by byte, NUL bytes included. Columns count from 1 here.
 */
#pragma once
// Reading the screen model back in tests: a row as its bytes, trailing blanks dropped.

#include <cstdint>
#include <ostream>
#include <string>

#include "console/screen_model.h"

namespace cdmark::testing {

inline std::string rowText(const ScreenModel& screen, int row) {
  std::string text;
  for (int column = 1; column <= screen.columns(); ++column) {
    text.push_back(static_cast<char>(screen.cell(column, row).byte));
  }
  // On a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text
  // goes.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

struct CursorAt {
  int column;
  int row;
  bool wrapPending = false;
  friend bool operator==(const CursorAt&, const CursorAt&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const CursorAt& at) {
  return out << "(" << at.column << "," << at.row << (at.wrapPending ? ", wrap pending)" : ")");
}

inline CursorAt cursorOf(const ScreenModel& screen) {
  return {screen.cursorColumn(), screen.cursorRow(), screen.wrapPending()};
}

inline void putText(ScreenModel& screen, const std::string& text) {
  for (char byte : text) screen.putByte(static_cast<std::uint8_t>(byte));
}

}  // namespace cdmark::testing
