#pragma once
// The program's own command interpreter, for a host whose interpreter does not know COPY. It
// runs a command in-process and prints what the DOS interpreter would print, at the console's
// cursor. It knows one command, COPY source target; a copy that goes wrong is reported on the
// screen as DOS reports it, and its failure handed back. Ctrl+Break during a copy abandons it
// and ends the run.

#include <optional>

#include "console/console.h"
#include "console/text.h"
#include "failure/run_end.h"
#include "host/file_system.h"

namespace cdmark {

struct BuiltinOutcome {
  // What it said of a copy that did not work ("Access denied", "Too many parameters"), for the
  // words after a failure; empty when the copy was made.
  Text said;
  // The failure a COPY met ("0 file(s) copied."), nothing when it copied or when the command
  // was no COPY at all: what the host refused maps as any file failure does, a full disk is
  // 61, and a source that is no ordinary file or the target itself is 75. The place says
  // whether the source or the target was refused.
  std::optional<Failure> failure;
};

BuiltinOutcome runBuiltinCommand(const Text& command, Console& console,
                                 host::FileSystem& fileSystem);

}  // namespace cdmark
