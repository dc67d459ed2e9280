// cdmark: marks a bulletin board's file areas as offline on a CD. main() asks the platform for
// its host, hands the host's services to the program and, once the host has given the terminal
// back, writes what the run left for standard error; everything else lives in the library.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "failure/exit_status.h"
#include "host/console_hold.h"
#include "host/host.h"
#include "host/standard_streams.h"
#include "marker/marking_tool.h"
#include "process/interpreter_lookup.h"
#include "process/program.h"
#include "process/program_arguments.h"
#include "process/run_command.h"
#include "process/usage.h"

namespace {

// The whole run, the host made at its start and gone at its end.
cdmark::RunOutcome runMarkingTool(const cdmark::ProgramCommandLine& line) {
  const std::unique_ptr<cdmark::host::Host> host = cdmark::host::makeHost();
  cdmark::Console console(
      {host->terminal(), host->keys(), host->speaker(), host->clock(), host->breakFlag()});
  cdmark::CommandServices commands{
      console,
      host->programRunner(),
      host->fileSystem(),
      cdmark::comspecFromEnvironment(host->environment(), cdmark::kHostEnvironmentNames),
      {}};
  cdmark::MarkingTool tool(console, commands);
  // The words after a failure are read where the screen's glyphs are: in the same codeset.
  cdmark::ProgramParts parts{console, [&tool] { tool.closeAllFiles(); },
                             [&tool, &host] {
                               cdmark::FailureContext context = tool.failureContext();
                               context.utf8 = host->terminal().controls().utf8;
                               return context;
                             },
                             [&commands] { return commands.notes; }};
  return cdmark::runProgram(parts, [&] { tool.runWithArguments(line); });
}

void writeAll(cdmark::host::StandardStream stream, const std::string& text) {
  if (text.empty()) return;
  cdmark::host::writeStandardStream(stream, text);
}

int realMain(const cdmark::ProgramCommandLine& line) {
  // Asked what it is, the program tells and touches neither the screen nor any file.
  if (const std::optional<std::string> information = cdmark::informationAskedFor(line.words)) {
    writeAll(cdmark::host::StandardStream::output, *information);
    return cdmark::exit_status::success;
  }
  const cdmark::RunOutcome outcome = runMarkingTool(line);
  writeAll(cdmark::host::StandardStream::error, outcome.note);
  cdmark::host::holdConsoleForReading();
  return outcome.exitStatus;
}

}  // namespace

int main(int argc, char** argv) { return realMain(cdmark::programCommandLine(argc, argv)); }
