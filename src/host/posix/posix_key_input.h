#pragma once
// The keyboard buffer of this host is the terminal's input queue. Bytes are read from it in
// chunks and handed out one at a time, so keys typed ahead keep their order.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "host/key_input.h"

namespace cdmark::host {

class PosixKeyInput final : public KeyInput {
 public:
  // Reads from the terminal on `ttyFd`, which stays its owner's; -1 means no keyboard.
  explicit PosixKeyInput(int ttyFd);

  bool available() const override { return ttyFd_ >= 0; }
  std::optional<std::uint8_t> readByte(std::chrono::milliseconds wait) override;
  void discardPending() override;
  bool ended() const override { return hungUp_ && next_ == end_; }

 private:
  std::optional<std::uint8_t> takeBuffered();
  // Waits up to `wait` for input and reads what has come; false when nothing was read.
  bool fill(std::chrono::milliseconds wait);

  int ttyFd_;
  // Set once the terminal has hung up or a read of it failed: from then on a wait for a key is
  // only a wait.
  bool hungUp_ = false;
  std::array<std::uint8_t, 64> buffer_{};
  std::size_t next_ = 0;
  std::size_t end_ = 0;
};

}  // namespace cdmark::host
