#pragma once
// The program's command line where the host keeps it as Unicode (Windows: GetCommandLineW):
// the line exactly as it was typed, and its words split as the C runtime splits them. The
// caller turns the characters into the board's bytes. Nothing on a host whose argv already
// holds the bytes as typed (POSIX).

#include <optional>
#include <string>
#include <vector>

namespace cdmark::host {

// The whole line, the program's own name first, quotes, tabs and runs of blanks as typed.
std::optional<std::u32string> unicodeCommandLine();

// The words after the program's own name.
std::optional<std::vector<std::u32string>> unicodeCommandLineWords();

}  // namespace cdmark::host
