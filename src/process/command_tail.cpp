#include "process/command_tail.h"

#include <cstddef>

#include "failure/failure_codes.h"
#include "failure/failure_locations.h"
#include "failure/run_end.h"

namespace cdmark {

Text commandTail(const std::vector<std::string>& arguments) {
  std::string joined;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) joined += ' ';
    joined += arguments[i];
  }
  // Only the space itself is skipped: a tab at the front is part of the tail.
  const std::size_t firstKept = joined.find_first_not_of(' ');
  Text tail = firstKept == std::string::npos ? Text() : joined.substr(firstKept);
  if (tail.size() > kMaxTextLength) {
    raiseFailure(FailureCode::textTooLong, FailureLocation::commandTailLength);
  }
  return tail;
}

}  // namespace cdmark
