#pragma once
// What farea says on standard error when a failure ends its run: which file below the base path
// it could not open or read, why, in words, and the failure code and location as cdmark would
// print them, so that the two tools name a fault the same way.

#include <string>

#include "console/text.h"
#include "failure/run_end.h"

namespace cdmark::farea {

// One line, without the line end; every byte of the base path that is not printable in the
// reader's codeset (UTF-8 or not) escaped.
std::string failureMessage(const Failure& failure, const Text& basePath, bool utf8);

}  // namespace cdmark::farea
