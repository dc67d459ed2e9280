#pragma once
// The keyboard buffer: the bytes typed on the terminal, in the order they came.

#include <chrono>
#include <cstdint>
#include <optional>

namespace cdmark::host {

class KeyInput {
 public:
  virtual ~KeyInput() = default;

  // False when there is no keyboard at all (no terminal): a question then reads an empty answer.
  virtual bool available() const = 0;
  // The next byte, waiting at most `wait` for one (zero: no wait). Gives nothing when none
  // came in time, or early when a signal arrived, so the caller can look at the break flag.
  virtual std::optional<std::uint8_t> readByte(std::chrono::milliseconds wait) = 0;
  // Throws away every byte typed and not yet read.
  virtual void discardPending() = 0;
  // True when the answer comes from a script (standard input that is not a terminal) rather than
  // from keys: no key then waits in the keyboard buffer, so a look for one finds none and leaves
  // the script's answer for the question.
  virtual bool answersFromScript() const { return false; }
  // True once no key can come any more (the terminal hung up, or reading it failed): a question
  // then takes the empty answer instead of waiting for ever.
  virtual bool ended() const { return false; }
};

}  // namespace cdmark::host
