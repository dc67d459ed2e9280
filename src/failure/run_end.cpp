#include "failure/run_end.h"

namespace cdmark {

void endProgram(int exitStatus) { throw ProgramEnd{exitStatus}; }

void raiseFailure(FailureCode code, FailureLocation location) { throw Failure{code, location}; }

}  // namespace cdmark
