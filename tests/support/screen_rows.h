/*
 * Turns a screen model's cells, cursor and recorded changes into plain strings and small values
 * that a test can compare with ==. Nothing here alters the screen or keeps state between calls.
 * Positions keep the model's own numbering, column before row.
 */
#pragma once
// Reading the screen model back in tests: a row as its bytes, trailing blanks dropped, and the
// changes as lines.

#include <ostream>
#include <string>
#include <vector>

#include "console/screen_model.h"

namespace cdmark::testing {

inline std::string rowText(const ScreenModel& screen, int row) {
  std::string text;
  for (int column = 1; column <= screen.columns(); ++column) {
    text.push_back(static_cast<char>(screen.cell(column, row).byte));
  }
  // On a row of blanks alone the search gives npos, and npos + 1 wraps to 0, so an empty string is
  // left.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

struct CursorAt {
  int column;
  int row;
  // Equality counts this too, so an expected {4, 2} does not match a cursor there with a wrap
  // pending.
  bool wrapPending = false;
  friend bool operator==(const CursorAt&, const CursorAt&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const CursorAt& at) {
  return out << "(" << at.column << "," << at.row << (at.wrapPending ? ", wrap pending)" : ")");
}

inline CursorAt cursorOf(const ScreenModel& screen) {
  return {screen.cursorColumn(), screen.cursorRow(), screen.wrapPending()};
}

// Each change as one line: "clear", "text 3,2 'abc'", "scroll", "advance 1,2", "cursor 4,2".
inline std::vector<std::string> changeLines(const ScreenChanges& changes) {
  std::vector<std::string> lines;
  for (const ScreenChange& change : changes.list()) {
    const std::string at = std::to_string(change.column) + "," + std::to_string(change.row);
    // A kind not named here would add no line.
    switch (change.kind) {
      case ScreenChange::Kind::cleared:
        lines.push_back("clear");
        break;
      case ScreenChange::Kind::textWritten:
        lines.push_back("text " + at + " '" + std::string(changes.textOf(change)) + "'");
        break;
      case ScreenChange::Kind::scrolled:
        lines.push_back("scroll");
        break;
      case ScreenChange::Kind::rowAdvanced:
        lines.push_back("advance " + at);
        break;
      case ScreenChange::Kind::cursorPlaced:
        lines.push_back("cursor " + at);
        break;
    }
  }
  return lines;
}

}  // namespace cdmark::testing
