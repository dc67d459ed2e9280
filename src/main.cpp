// cdmark: marks a bulletin board's file areas as offline on a CD. main() builds the real host
// services and hands them to the program; everything else lives in the library.

#include <string>
#include <vector>

#include "console/console.h"
#include "host/posix_host.h"
#include "marker/marking_tool.h"
#include "process/command_tail.h"
#include "process/interpreter_lookup.h"
#include "process/program.h"
#include "process/run_command.h"

extern char** environ;

namespace {

int realMain(const std::vector<std::string>& arguments) {
  cdmark::host::PosixHost host;
  cdmark::Console console({host.terminal(), host.keys(), host.speaker(), host.clock(),
                           host.breakFlag()});
  cdmark::CommandServices commands{console, host.terminal(), host.programRunner(),
                                   host.fileSystem(), cdmark::comspecFromEnvironment(environ)};
  cdmark::MarkingTool tool(console, commands);
  cdmark::ProgramParts parts{console, [&tool] { tool.closeAllFiles(); }};
  return cdmark::runProgram(parts, [&] { tool.run(cdmark::commandTail(arguments)); });
}

}  // namespace

int main(int argc, char** argv) { return realMain({argv + 1, argv + argc}); }
