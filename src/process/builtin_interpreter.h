#pragma once
// The program's own command interpreter, for a host whose interpreter does not know COPY. It
// runs a command in-process and prints what the DOS interpreter would print, at the console's
// cursor. It knows one command, COPY source target; a copy that goes wrong is reported on the
// screen and never ends the run. Ctrl+Break during a copy abandons it and ends the run.

#include "console/console.h"
#include "console/text.h"
#include "host/file_system.h"

namespace cdmark {

// What it said of a copy that did not work ("Access denied", "Too many parameters"), for the
// words after a failure; empty when the copy was made.
Text runBuiltinCommand(const Text& command, Console& console, host::FileSystem& fileSystem);

}  // namespace cdmark
