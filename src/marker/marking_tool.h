#pragma once
// The whole run of the marking tool, stage by stage, from the command tail to the last area.

#include <optional>
#include <string>
#include <vector>

#include "areadb/area_file.h"
#include "console/console.h"
#include "failure/failure_words.h"
#include "marker/command_line.h"
#include "process/run_command.h"

namespace cdmark {

class MarkingTool {
 public:
  MarkingTool(Console& console, CommandServices& commands);

  // Ends through endProgram or the failure report; returns only after the last area.
  // The program's command line (without its name) is taken as the command tail once the screen
  // has been cleared.
  void runWithArguments(const ProgramCommandLine& line);
  // The same for a tail already taken.
  void run(const Text& commandTail);
  // What a failure report's words may name: the base path once the command line has passed,
  // and the command interpreter.
  FailureContext failureContext() const;
  // Every end of the run closes every file still open.
  void closeAllFiles();

 private:
  Console& console_;
  // The stages after the command line.
  void markFor(const CommandLine& line);

  CommandServices& commands_;
  std::optional<AreaFile> areaFile_;
  std::optional<Text> basePath_;
};

}  // namespace cdmark
