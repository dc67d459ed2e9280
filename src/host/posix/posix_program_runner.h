#pragma once
// Runs another program without a shell in between: the child starts with the default actions
// for the signals this program catches or ignores and with no signal blocked, so the keyboard's
// SIGINT and SIGQUIT end it as they would end it anywhere. Unlike system(), this program does
// not ignore them meanwhile: they set its break flag, kept until the child has ended.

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
