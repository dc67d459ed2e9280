#pragma once
// The keyboard buffer read as keys: bytes from the terminal through the key decoder. A sequence
// that has begun is given 50 ms for each further byte; after that its bytes are taken as typed,
// so a lone Esc arrives as the Esc key without a long wait.

#include <chrono>
#include <optional>

#include "console/key.h"
#include "console/key_decoder.h"
#include "host/key_input.h"

namespace cdmark {

inline constexpr std::chrono::milliseconds kSequencePause{50};

class KeyReader {
 public:
  explicit KeyReader(host::KeyInput& input) : input_(input) {}

  bool available() const { return input_.available(); }
  bool answersFromScript() const { return input_.answersFromScript(); }
  // No key can come any more: the keyboard has gone.
  bool ended() const { return input_.ended(); }
  // The next key, waiting at most `wait` for its first byte (zero: no wait). Nothing when none
  // came in time, or a signal cut the wait short.
  std::optional<Key> next(std::chrono::milliseconds wait);
  // Every key typed and not yet taken is thrown away, decoded or not.
  void discardAll();

 private:
  host::KeyInput& input_;
  KeyDecoder decoder_;
};

}  // namespace cdmark
