#pragma once
// Text at the edge of the Windows calls, which take UTF-16: the board's code-page-437 names
// for the file calls, and UTF-8 for the standard streams.

#include <string>
#include <string_view>

namespace cdmark::host {

// A DOS name's code-page-437 bytes as the UTF-16 name the file calls take.
std::wstring wideFromCp437(std::string_view bytes);
// UTF-8 (as written for a console or a file) as UTF-16, for WriteConsoleW.
std::wstring wideFromUtf8(std::string_view utf8);
// UTF-16 as UTF-8: the interpreter's path for CreateProcessW goes the other way.
std::string utf8FromWide(std::wstring_view wide);

}  // namespace cdmark::host
