#pragma once
// The words of the program's command line as the board's code-page-437 bytes: argv as typed
// where the host hands over bytes, the host's Unicode words converted where it keeps them so.

#include <string>
#include <vector>

namespace cdmark {

// A character the code page cannot spell becomes '?', which no file name may hold, so a name
// made with it is refused as a bad file name rather than matched to another file.
inline constexpr char kUnspellableCharacter = '?';

// The words after the program's own name.
std::vector<std::string> programArguments(int argc, char** argv);

}  // namespace cdmark
