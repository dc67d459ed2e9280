#pragma once
// What the program shows for bytes of code page 437: the glyph of every byte, control bytes
// included, as UTF-8, the form in which a test finds them on the emulated screen.

#include <string>
#include <string_view>

namespace cdmark::e2e {

// The UTF-8 glyphs of the bytes, as a UTF-8 terminal shows them (NUL as a blank).
std::string glyphsOf(std::string_view cp437Bytes);

}  // namespace cdmark::e2e
