#pragma once
// A program runner that starts nothing: it records every program and argument list it was
// asked to run, answers with a set exit status or a start refusal, and lets a test look at the
// world while the "program" runs.

#include <functional>
#include <string>
#include <vector>

#include "host/host_result.h"
#include "host/program_runner.h"

namespace cdmark::testing {

class FakeProgramRunner : public host::ProgramRunner {
 public:
  struct Run {
    std::string program;
    std::vector<std::string> arguments;
  };

  host::HostResult<int> runAndWait(const std::string& program,
                                   const std::vector<std::string>& arguments) override {
    runs.push_back({program, arguments});
    if (whileRunning) whileRunning();
    return answer;
  }

  std::vector<Run> runs;
  host::HostResult<int> answer = 0;  // an exit status, or host::DosError for a refused start
  std::function<void()> whileRunning;
};

}  // namespace cdmark::testing
