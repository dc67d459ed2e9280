/*
 * Leaves by exception, so the locals of every caller are destroyed on the way out.
 */
#include "failure/run_end.h"

#include <utility>

namespace cdmark {

void endProgram(int exitStatus, std::string note) { throw ProgramEnd{exitStatus, std::move(note)}; }

void raiseFailure(FailureCode code, FailureLocation location, FailureCause cause) {
  throw Failure{code, location, cause};
}

}  // namespace cdmark
