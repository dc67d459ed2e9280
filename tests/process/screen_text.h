#pragma once
// Reading the screen model back as text, for tests that check what a row shows.

#include <string>

#include "console/screen_model.h"

namespace cdmark::testing {

// The bytes of one row, without the blanks at its end.
inline std::string rowText(const ScreenModel& screen, int row) {
  std::string text;
  for (int column = 1; column <= screen.columns(); ++column) {
    text.push_back(static_cast<char>(screen.cell(column, row).byte));
  }
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

}  // namespace cdmark::testing
