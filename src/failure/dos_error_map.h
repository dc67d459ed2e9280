#pragma once
// How a DOS error number (the extended error code of DOS 3.0 and later) becomes a failure code.

#include "failure/failure_codes.h"

namespace cdmark {

FailureCode failureForDosError(int dosError);
// A device fault f (0 to 12) maps as DOS error 19 + f; a higher number gives failure 51.
FailureCode failureForDeviceFault(int fault);

}  // namespace cdmark
