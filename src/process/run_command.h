#pragma once
// Running one command line through the command interpreter: the one named by COMSPEC when it
// is set, else the program's own. The program waits for it, does not read its outcome, and
// goes on writing from where its own output stood before the command.

#include <cstddef>
#include <optional>
#include <string>

#include "console/console.h"
#include "console/text.h"
#include "host/file_system.h"
#include "host/program_runner.h"

namespace cdmark {

struct CommandServices {
  Console& console;  // lends the terminal to an external interpreter
  host::ProgramRunner& runner;
  host::FileSystem& fileSystem;
  // The interpreter's path: COMSPEC's value with the spaces after "=" skipped (see
  // interpreter_lookup.h).
  std::optional<std::string> comspec;
  // What the program's own interpreter said of the last command when it did not work; empty
  // after a copy that worked, and always for an outside interpreter, whose words only its
  // screen output holds.
  Text interpreterSaid;
  // What standard error is told, once the terminal is handed back, of how a command was run
  // when that was not as COMSPEC says; each line ended.
  std::string notes = {};
};

// The most of a command that an external interpreter is given.
inline constexpr std::size_t kMaxCommandLength = 124;

// An interpreter that cannot be started fails the run with the code its refusal maps to.
void runCommand(const Text& command, CommandServices& services);

// The program's own interpreter, whatever COMSPEC says: for a command an outside interpreter
// cannot be handed whole and safe.
void runWithBuiltinInterpreter(const Text& command, CommandServices& services);

}  // namespace cdmark
