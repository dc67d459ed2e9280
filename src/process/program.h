#pragma once
// The program's entry function: the start-up checks, the body of the run, and every end of it.
// Whatever way the run ends, every open file is closed and the console finishes (a sounding
// tone plays out, the cursor is shown); a failure is first written as the failure report.

#include <functional>
#include <string>

#include "console/console.h"
#include "failure/failure_words.h"

namespace cdmark {

struct ProgramParts {
  Console& console;
  std::function<void()> closeAllFiles;
  // What the run knows of its files when a failure ends it, so that the words for the failure
  // can name the file or directory concerned. Empty: nothing known.
  std::function<FailureContext()> failureContext = nullptr;
  // What the run has to tell on standard error whatever way it ends, before the end's own note.
  std::function<std::string()> notes = nullptr;
};

struct RunOutcome {
  int exitStatus = 0;
  // Written on standard error once the terminal has been handed back: the failure in words, or
  // the usage after a refused command line. Empty, or one line with its line end.
  std::string note;
};

// Runs body() and gives the exit status: that of endProgram, 0 when the body just returns, or
// the code of the failure report.
RunOutcome runProgram(ProgramParts& parts, const std::function<void()>& body);

}  // namespace cdmark
