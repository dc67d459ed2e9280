#pragma once
// The ways a run ends before its last statement. Both are thrown and caught only by the program's
// entry function, which closes files, restores the terminal, lets a tone finish and, for a
// failure, writes the failure report. Nothing else catches them.

#include <string>

#include "failure/exit_status.h"
#include "failure/failure_cause.h"
#include "failure/failure_codes.h"
#include "failure/failure_locations.h"

namespace cdmark {

struct ProgramEnd {
  int exitStatus = exit_status::success;
  // A line for standard error, written once the terminal has been handed back (the usage after
  // a refused command line); empty: nothing.
  std::string note;
};

struct Failure {
  FailureCode code;
  FailureLocation location;
  // Why the host refused, for the words only: the report gives the code and the location.
  FailureCause cause = FailureCause::unnamed;
};

// The normal end of the run.
[[noreturn]] void endProgram(int exitStatus = exit_status::success, std::string note = {});
// Ends the run through the failure report.
[[noreturn]] void raiseFailure(FailureCode code, FailureLocation location,
                               FailureCause cause = FailureCause::unnamed);

}  // namespace cdmark
