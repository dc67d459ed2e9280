#pragma once
// What the program shows for bytes of code page 437: the glyph of every byte, control bytes
// included, as UTF-8, the form in which a test finds them on the emulated screen.

#include <string>
#include <string_view>

namespace cdmark::e2e {

// The UTF-8 glyphs of the bytes. Knows ASCII, the control range (NUL shows as a blank) and
// the accented letters the tests use; any other byte throws std::out_of_range.
std::string glyphsOf(std::string_view cp437Bytes);

}  // namespace cdmark::e2e
