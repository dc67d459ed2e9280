#include "process/run_command.h"

#include <optional>
#include <vector>

#include "failure/dos_error_map.h"
#include "failure/failure_locations.h"
#include "failure/run_end.h"
#include "process/builtin_interpreter.h"

namespace cdmark {
namespace {

// DOS passes "/C" and the command as one argument; a POSIX interpreter gets them as two, so a
// script sees "/C" first and the command whole second. An empty command starts the interpreter
// with no arguments, and it then runs interactively until the user leaves it.
std::vector<std::string> interpreterArguments(const std::string& interpreter, const Text& command) {
  const Text kept = command.substr(0, kMaxCommandLength);
  if (kept.empty()) return {interpreter};
  return {interpreter, "/C", kept};
}

// The console lends the terminal for the time of the command and takes it back afterwards.
void runExternal(const Text& command, CommandServices& services, const std::string& interpreter) {
  std::optional<host::HostResult<int>> ran;
  services.console.lendTerminal([&] {
    ran = services.runner.runAndWait(interpreter, interpreterArguments(interpreter, command));
  });
  // The exit status says nothing the program acts on: a copy that failed goes unnoticed.
  if (!ran->ok()) {
    raiseFailure(failureForDosError(ran->error().code), FailureLocation::commandStart,
                 ran->error().cause);
  }
}

}  // namespace

// The built-in interpreter writes at the cursor like an external one would; afterwards the
// program's own output goes on from where it stood, over what the command printed.
void runWithBuiltinInterpreter(const Text& command, CommandServices& services) {
  const OutputPosition saved = services.console.outputPosition();
  services.interpreterSaid = runBuiltinCommand(command, services.console, services.fileSystem);
  services.console.restoreOutputPosition(saved);
}

void runCommand(const Text& command, CommandServices& services) {
  if (services.comspec) {
    runExternal(command, services, *services.comspec);
  } else {
    runWithBuiltinInterpreter(command, services);
  }
}

}  // namespace cdmark
