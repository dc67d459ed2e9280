#pragma once
// The program's entry function: the start-up checks, the body of the run, and every end of it.
// Whatever way the run ends, every open file is closed and the console finishes (a sounding
// tone plays out, the cursor is shown); a failure is first written as the failure report.

#include <functional>

#include "console/console.h"

namespace cdmark {

struct ProgramParts {
  Console& console;
  std::function<void()> closeAllFiles;
};

// Runs body() and gives the exit status: that of endProgram, 0 when the body just returns, or
// the code of the failure report.
int runProgram(ProgramParts& parts, const std::function<void()>& body);

}  // namespace cdmark
