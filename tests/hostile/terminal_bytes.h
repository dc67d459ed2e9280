#pragma once
// Checks what a program sent to an xterm-like terminal (the end-to-end runs set TERM to
// xterm-256color): every byte must belong to a control the display emits for its own sake, or
// to the glyph of a code-page-437 byte. A byte of a text that reached the terminal as a control
// code, an escape sequence of any other kind, or a broken UTF-8 sequence is stray.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace cdmark::hostile {

// The offset of the first stray byte of the transcript, if any.
std::optional<std::size_t> firstStrayByte(std::string_view transcript);

// The bytes around an offset, control bytes spelled out, for the message of a failing test.
std::string bytesAround(std::string_view transcript, std::size_t offset);

}  // namespace cdmark::hostile
