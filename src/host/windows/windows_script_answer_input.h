#pragma once
// The answer from a script on Windows: when standard input is not a console (`echo y| cdmark
// B 7`, a file, NUL), its first line is the answer line, as on every host (see
// script_answer_line.h); a batch file's CR LF ends it at the CR. Nothing after the line end is
// read.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "host/key_input.h"
#include "host/script_answer_line.h"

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
  // False when the pipe holds nothing yet after waiting; true for every other kind of input.
  bool byteWaiting(std::chrono::milliseconds wait);

  void* input_;
  bool pipe_ = false;
  ScriptAnswerLine line_;
};

}  // namespace cdmark::host
