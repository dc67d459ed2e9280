#pragma once
// The answer from a script on Windows: when standard input is not a console (`echo y| cdmark
// B 7`, a file, NUL), its first line is the answer line, as on every host (see
// script_answer_input.h). A line ends at a line feed or a carriage return, so a batch file's
// CR LF ends it too; nothing after the line end is read.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "host/key_input.h"

namespace cdmark::host {

class WindowsScriptAnswerInput final : public KeyInput {
 public:
  // Reads the answer from `input`, a file or pipe handle that stays its owner's.
  explicit WindowsScriptAnswerInput(void* input);

  bool available() const override { return true; }
  bool answersFromScript() const override { return true; }
  std::optional<std::uint8_t> readByte(std::chrono::milliseconds wait) override;
  void discardPending() override {}

 private:
  std::uint8_t endLine();
  // False when the pipe holds nothing yet after waiting; true for every other kind of input.
  bool byteWaiting(std::chrono::milliseconds wait);

  void* input_;
  bool pipe_ = false;
  std::size_t taken_ = 0;
  bool lineEnded_ = false;
};

// True when `handle` is a console's input: then the keys come from the console as typed.
bool isConsoleInput(void* handle);

}  // namespace cdmark::host
