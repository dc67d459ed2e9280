#pragma once
// The keys of a console that reports key events (the Windows console) as the bytes a terminal
// sends for them, so that one decoder turns every host's input into PC keys: a character as its
// UTF-8 form (Ctrl+C is byte 3, Esc byte 27), a cursor, editing or function key as its xterm
// sequence, which the decoder gives as 0 and the PC scan code (F11 0x85, F12 0x86). A key
// reported by its virtual key alone, with character 0 (Esc under wine), gives the bytes of that
// key. Key releases and keys that make no character (Shift, Ctrl alone) give nothing.

#include <cstdint>
#include <string>

namespace cdmark::host {

// One key event as the console reports it; the numbers are the console's virtual-key codes.
struct ConsoleKeyEvent {
  bool keyDown = true;
  std::uint16_t repeatCount = 1;
  std::uint16_t virtualKey = 0;
  char16_t character = 0;
};

std::string terminalBytesFor(const ConsoleKeyEvent& event);

}  // namespace cdmark::host
