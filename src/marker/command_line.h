#pragma once
// The first stage: the command tail split into the base path and the CD number.

#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/text.h"
#include "process/program_arguments.h"

namespace cdmark {

struct CommandLine {
  Text basePath;              // the tail before its first blank, exactly as typed
  std::int16_t cdNumber = 0;  // 1 to 9999
};

inline constexpr std::int16_t kLowestCdNumber = 1;
inline constexpr std::int16_t kHighestCdNumber = 9999;

// Splits and checks the tail. A tail that is empty, or whose number is not a CD number, ends
// the run here with its message (exit status 2) before any file is touched.
CommandLine acceptCommandLine(Console& console, const Text& tail);

// The same for the program's command line: the tail as typed where the host keeps it, else the
// arguments taken into one tail as DOS would hand it over. A base path the user quoted because
// it holds a blank is refused like an empty tail, since the split at the first blank would cut
// it: the first of two or more arguments holding a blank, or, with the tail as typed, a first
// word holding one. A single argument holding the whole tail is split as usual.
CommandLine acceptCommandArguments(Console& console, const ProgramCommandLine& line);

}  // namespace cdmark
