/*
 * Cuts the program's name off a command line and returns a view into the caller's characters,
 * which must outlive the result.
 */
#include "process/typed_tail.h"

namespace cdmark {

std::u32string_view textAfterProgramName(std::u32string_view commandLine) {
  if (commandLine.starts_with(U'"')) {
    const std::size_t closing = commandLine.find(U'"', 1);
    if (closing == std::u32string_view::npos) return {};
    return commandLine.substr(closing + 1);
  }
  const std::size_t end = commandLine.find_first_of(U" \t");
  if (end == std::u32string_view::npos) return {};
  return commandLine.substr(end);
}

}  // namespace cdmark
