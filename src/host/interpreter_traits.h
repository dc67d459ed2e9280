#pragma once
// What this host's command interpreter is to the program: whether the system names one for every
// program (Windows sets ComSpec always, so its being set says nothing of what the user chose),
// and which characters it reads as its own syntax in a COPY command.

#include <string_view>

namespace cdmark::host {

#ifdef _WIN32
inline constexpr bool kSystemSetsComspec = true;
// cmd.exe reads, besides what every DOS interpreter reads (redirection, pipes, command
// separators, its escape, quotes, variables): "+" joining COPY's sources, "/" starting a
// switch anywhere in a word, "," ";" "=" as blanks, "!" as a variable where delayed expansion
// is on, and parentheses as a block.
inline constexpr std::string_view kInterpreterSyntax = "<>|&^\"%+/,;=!()";
#else
inline constexpr bool kSystemSetsComspec = false;
inline constexpr std::string_view kInterpreterSyntax = "<>|&^\"%";
#endif

}  // namespace cdmark::host
