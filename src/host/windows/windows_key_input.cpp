/*
 * Turns console key events into a queue of bytes and hands them out one at a time. readByte()
 * serves the queue first and waits on the console only while it is empty; readEvents() refills it.
 * A failed wait or read sets ended_, after which readByte() returns at once.
 */
#include "host/windows/windows_key_input.h"

#include <windows.h>

#include <array>
#include <string>

#include "host/windows/console_key_events.h"
#include "host/windows/windows_wait.h"

namespace cdmark::host {

WindowsKeyInput::WindowsKeyInput(void* console) : console_(console) {}

std::optional<std::uint8_t> WindowsKeyInput::readByte(std::chrono::milliseconds wait) {
  if (!available() || ended_) return std::nullopt;
  const ULONGLONG deadline = GetTickCount64() + waitMilliseconds(wait);
  while (pending_.empty()) {
    const ULONGLONG now = GetTickCount64();
    // One deadline covers the whole call, so dropped events do not lengthen it: of 100 ms, 30
    // spent before a mouse event leave 70. The comparison keeps the unsigned subtraction from
    // wrapping.
    const DWORD left = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
    const DWORD waited = WaitForSingleObject(console_, left);
    if (waited == WAIT_FAILED) ended_ = true;
    if (waited != WAIT_OBJECT_0) return std::nullopt;
    // Events that make no byte (mouse, focus, a key released) are read and dropped.
    if (!readEvents()) return std::nullopt;
  }
  const std::uint8_t byte = pending_.front();
  pending_.pop_front();
  return byte;
}

void WindowsKeyInput::discardPending() {
  // Bytes already translated and events still in the console's buffer must both go.
  pending_.clear();
  if (available()) FlushConsoleInputBuffer(console_);
}

bool WindowsKeyInput::readEvents() {
  std::array<INPUT_RECORD, 64> records{};
  DWORD count = 0;
  if (!ReadConsoleInputW(console_, records.data(), static_cast<DWORD>(records.size()), &count)) {
    ended_ = true;
    return false;
  }
  for (DWORD i = 0; i < count; ++i) {
    if (records[i].EventType != KEY_EVENT) continue;
    const KEY_EVENT_RECORD& key = records[i].Event.KeyEvent;
    const std::string bytes =
        terminalBytesFor({key.bKeyDown != FALSE, key.wRepeatCount, key.wVirtualKeyCode,
                          static_cast<char16_t>(key.uChar.UnicodeChar)});
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
  }
  return true;
}

}  // namespace cdmark::host
