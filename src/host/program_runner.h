#pragma once
// Starts another program with a copy of this one's environment and waits for it to end.

#include <string>
#include <vector>

#include "host/host_result.h"

namespace cdmark::host {

class ProgramRunner {
 public:
  virtual ~ProgramRunner() = default;
  // arguments[0] is the program's own name. The exit status is the answer; a program that
  // cannot be started at all is a DOS error (2 when its file does not exist, 8 memory short).
  virtual HostResult<int> runAndWait(const std::string& program,
                                     const std::vector<std::string>& arguments) = 0;
};

}  // namespace cdmark::host
