#pragma once
// A failure recorded without being reported at once (a number that did not fit a 16-bit
// variable). The next printNumber reports it, and a failure raised meanwhile is reported with
// the pending code instead of its own. One value for the whole run, as the design has it.

#include <optional>

#include "failure/failure_codes.h"

namespace cdmark {

void recordPendingFailure(FailureCode code);
// The pending code, if any, cleared by the taking.
std::optional<FailureCode> takePendingFailure();

}  // namespace cdmark
