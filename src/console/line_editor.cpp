/*
 * Turns keys into edits of the answer, changing the stored line and the screen together so each
 * held byte has one cell to take back.
 */
#include "console/line_editor.h"

namespace cdmark {

bool LineEditor::apply(Key key) {
  if (!key.hasCharacter()) {
    if (key.scanCode == scan_code::left) {
      takeBackLast();
    } else {
      append(0);  // a key without a character code counts as code 0
    }
    return false;
  }
  switch (key.character) {
    case key_code::enter:
      return true;
    case key_code::backspace:
    case key_code::del:
      takeBackLast();
      break;
    case key_code::escape:
      while (!line_.empty()) takeBackLast();
      break;
    default:
      append(key.character);
      break;
  }
  return false;
}

void LineEditor::append(std::uint8_t byte) {
  // A full line drops the key without echo, so screen and line still agree.
  if (line_.size() >= kMaxAnswerLength) return;
  line_.push_back(static_cast<char>(byte));
  screen_.putByte(byte);
}

void LineEditor::takeBackLast() {
  // With nothing typed, a step back would blank the prompt before the answer.
  if (line_.empty()) return;
  line_.pop_back();
  screen_.stepBackAndBlank();
}

Text firstField(const Text& line) {
  const std::size_t start = line.find_first_not_of(" \t\n");
  if (start == Text::npos) return {};
  if (line[start] == '"') {
    const std::size_t closing = line.find('"', start + 1);
    // For "a,b",c the quotes are at 0 and 4, so 4 - 0 - 1 = 3 bytes come back: a,b.
    return line.substr(start + 1, closing == Text::npos ? Text::npos : closing - start - 1);
  }
  const std::size_t comma = line.find(',', start);
  return line.substr(start, comma == Text::npos ? Text::npos : comma - start);
}

}  // namespace cdmark
