#include "process/command_tail.h"

#include <cstddef>

#include "failure/failure_codes.h"
#include "failure/failure_locations.h"
#include "failure/run_end.h"

namespace cdmark {

namespace {

// Only the space itself is skipped: a tab at the front is part of the tail.
Text withoutLeadingSpaces(const std::string& line) {
  const std::size_t firstKept = line.find_first_not_of(' ');
  Text tail = firstKept == std::string::npos ? Text() : line.substr(firstKept);
  if (tail.size() > kMaxTextLength) {
    raiseFailure(FailureCode::textTooLong, FailureLocation::commandTailLength);
  }
  return tail;
}

}  // namespace

Text commandTail(const std::vector<std::string>& arguments) {
  std::string joined;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) joined += ' ';
    joined += arguments[i];
  }
  return withoutLeadingSpaces(joined);
}

Text commandTail(const ProgramCommandLine& line) {
  if (line.typedTail) return withoutLeadingSpaces(*line.typedTail);
  return commandTail(line.words);
}

}  // namespace cdmark
