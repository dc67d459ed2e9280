#pragma once
// Runs another program as system() would, without a shell in between: the child starts with
// the default actions for the signals this program catches or ignores and with no signal
// blocked, and while it runs this program ignores the keyboard's SIGINT and SIGQUIT, which
// belong to the child then.

#include <string>
#include <vector>

#include "host/program_runner.h"

namespace cdmark::host {

class PosixProgramRunner final : public ProgramRunner {
 public:
  // `program` is a path, not looked up in PATH. The answer is the child's exit status, or 128
  // plus the signal that ended it.
  HostResult<int> runAndWait(const std::string& program,
                             const std::vector<std::string>& arguments) override;
};

// The DOS error a refusal to start a program maps to (2 missing, 5 denied, 8 no memory).
DosError dosErrorForSpawnFailure(int errorNumber);

}  // namespace cdmark::host
