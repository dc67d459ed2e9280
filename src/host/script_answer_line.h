#pragma once
// The rule of a script's answer line, whatever the host reads it from: its bytes come out as if
// typed, at most 255 of them; a line feed or carriage return, the end of the input or a read
// that fails ends the line with Enter; after that no key comes any more.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace cdmark::host {

class ScriptAnswerLine {
 public:
  static constexpr std::size_t kMaxAnswerBytes = 255;

  bool ended() const { return ended_; }
  // The line holds all it may: the next key is its Enter, whatever the input holds.
  bool full() const { return taken_ == kMaxAnswerBytes; }
  // The key one byte read from the input gives; nothing read (the end of the input, or a read
  // that failed) ends the line as it stands.
  std::uint8_t take(std::optional<std::uint8_t> read);
  // The Enter that ends the line.
  std::uint8_t end();

 private:
  std::size_t taken_ = 0;
  bool ended_ = false;
};

}  // namespace cdmark::host
