#pragma once
// A code point as UTF-8, the encoding of a terminal's and a JSON text's characters: one encoder
// for the screen's glyphs, farea's JSON strings and the keys a Windows console reports. Plain
// computation, the same on every platform.

#include <string>

namespace cdmark::host {

// One to four bytes, by the code point's size; the caller gives a code point, not a surrogate.
void appendUtf8(std::string& out, char32_t codePoint);

}  // namespace cdmark::host
