#pragma once
// The answer from a script: when standard input is not a terminal (`yes | cdmark B 7`, a file,
// /dev/null), its first line is the answer line. Its bytes come out one by one as if typed, and
// the line's end (or the end of the input) as Enter; after that no key comes any more. Nothing
// of it is typed ahead, so emptying the keyboard buffer leaves it alone, and nothing past the
// answer is read: a script that reads on from the same input finds the rest where it was.

#include <chrono>
#include <cstdint>
#include <optional>

#include "host/key_input.h"
#include "host/script_answer_line.h"

namespace cdmark::host {

class ScriptAnswerInput final : public KeyInput {
 public:
  // Reads the answer from `fd`, which stays its owner's.
  explicit ScriptAnswerInput(int fd);

  bool available() const override { return true; }
  bool answersFromScript() const override { return true; }
  std::optional<std::uint8_t> readByte(std::chrono::milliseconds wait) override;
  void discardPending() override {}

 private:
  int fd_;
  ScriptAnswerLine line_;
};

// True when `fd` is a terminal: then the keys come from the terminal as they are typed.
bool isTerminal(int fd);

}  // namespace cdmark::host
