#pragma once
// The answer line of a question: typed bytes echoed at the cursor as the screen writes them,
// Backspace and Left arrow taking back the last one, Esc taking back all, Enter ending the line.

#include <cstddef>

#include "console/key.h"
#include "console/screen_model.h"
#include "console/text.h"

namespace cdmark {

inline constexpr std::size_t kMaxAnswerLength = 255;

class LineEditor {
 public:
  explicit LineEditor(ScreenModel& screen) : screen_(screen) {}

  // Acts on one key; true when it was Enter, which ends the line.
  bool apply(Key key);
  const Text& line() const { return line_; }

 private:
  void append(std::uint8_t byte);
  void takeBackLast();

  ScreenModel& screen_;
  Text line_;
};

// The first field of an answer: leading blanks (space, tab, line feed) skipped; then either the
// bytes between a double quote and the next (or the end), or the bytes up to the first comma
// (or the end), trailing blanks kept.
Text firstField(const Text& line);

}  // namespace cdmark
