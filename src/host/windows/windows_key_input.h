#pragma once
// The keyboard buffer on Windows: the console's key events, read with ReadConsoleInputW, as the
// bytes a terminal would send for them (see console_key_events.h).

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>

#include "host/key_input.h"

namespace cdmark::host {

class WindowsKeyInput final : public KeyInput {
 public:
  // `console` is the console's input handle, null when there is none.
  explicit WindowsKeyInput(void* console);

  bool available() const override { return console_ != nullptr; }
  std::optional<std::uint8_t> readByte(std::chrono::milliseconds wait) override;
  void discardPending() override;
  // Once reading the console failed (it went away), no key comes any more.
  bool ended() const override { return ended_; }

 private:
  bool readEvents();

  void* console_;
  std::deque<std::uint8_t> pending_;
  bool ended_ = false;
};

}  // namespace cdmark::host
