#pragma once
// How a DOS error number (the extended error code of DOS 3.0 and later) becomes a failure code.

#include "failure/failure_codes.h"

namespace cdmark {

FailureCode failureForDosError(int dosError);

}  // namespace cdmark
