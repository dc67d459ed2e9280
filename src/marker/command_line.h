#pragma once
// The first stage: the command tail split into the base path and the CD number.

#include <cstdint>
#include <string>
#include <vector>

#include "areadb/area_numbers.h"
#include "console/console.h"
#include "console/text.h"

namespace cdmark {

struct CommandLine {
  Text basePath;         // the tail before its first blank, exactly as typed
  CdNumber cdNumber{0};  // 1 to 9999
};

inline constexpr std::int16_t kLowestCdNumber = 1;
inline constexpr std::int16_t kHighestCdNumber = 9999;

// Splits and checks the tail. A tail that is empty, or whose number is not a CD number, ends
// the run here with its message (exit status 2) before any file is touched.
CommandLine acceptCommandLine(Console& console, const Text& tail);

// The same for the program's arguments, taken into one tail as DOS would hand it over. Two or
// more arguments of which the first holds a blank are refused like an empty tail: the split at
// the first blank would cut the base path the user quoted. A single argument holding the whole
// tail is split as usual.
CommandLine acceptCommandArguments(Console& console, const std::vector<std::string>& arguments);

}  // namespace cdmark
