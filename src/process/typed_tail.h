#pragma once
// The command tail as it was typed, from a host that hands the program its whole command line
// (Windows): everything after the program's name, with its tabs, runs of blanks and quotes.

#include <string_view>

namespace cdmark {

// The name ends as the C runtime ends it: a name that begins with a quote at the closing quote
// (the rest of the line when there is none), any other at the first blank or tab, which is then
// the tail's first character.
std::u32string_view textAfterProgramName(std::u32string_view commandLine);

}  // namespace cdmark
