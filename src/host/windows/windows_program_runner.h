#pragma once
// Runs another program on Windows as the DOS interpreter would be run: CreateProcessW with one
// command line, the program's path in quotes followed by the other arguments as they are
// ("C:\WINDOWS\system32\cmd.exe" /C COPY A B), the environment copied, and waited for. While
// it runs, the console's Ctrl+Break and Ctrl+C belong to it.

#include <string>
#include <vector>

#include "host/program_runner.h"

namespace cdmark::host {

class WindowsProgramRunner final : public ProgramRunner {
 public:
  // `program` is a path (UTF-8), not looked up in PATH. The answer is the child's exit code.
  HostResult<int> runAndWait(const std::string& program,
                             const std::vector<std::string>& arguments) override;
};

// The one command line CreateProcessW takes for `program` (UTF-8, from the environment) and
// `arguments` (the board's code-page-437 bytes); arguments[0], the program's own name, is not
// repeated.
std::wstring windowsCommandLine(const std::string& program,
                                const std::vector<std::string>& arguments);

}  // namespace cdmark::host
