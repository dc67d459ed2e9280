#pragma once
// The program's command line as the board's code-page-437 bytes: argv as typed where the host
// hands over bytes; where it keeps the line as Unicode, the words it splits and the tail as
// typed, converted.

#include <optional>
#include <string>
#include <vector>

#include "console/text.h"

namespace cdmark {

// A character the code page cannot spell becomes '?', which no file name may hold, so a name
// made with it is refused as a bad file name rather than matched to another file. A control
// character (a tab) stays the byte it is.
inline constexpr char kUnspellableCharacter = '?';

struct ProgramCommandLine {
  // The words after the program's own name, as the host splits them.
  std::vector<std::string> words;
  // Everything after the program's name exactly as typed, where the host keeps the line whole
  // (Windows); nothing where the words are all there is (POSIX: the shell has split the line).
  std::optional<Text> typedTail;
};

ProgramCommandLine programCommandLine(int argc, char** argv);

// The words after the program's own name.
std::vector<std::string> programArguments(int argc, char** argv);

}  // namespace cdmark
