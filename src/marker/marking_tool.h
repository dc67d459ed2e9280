#pragma once
// The whole run of the marking tool, stage by stage, from the command tail to the last area.

#include <optional>

#include "areadb/area_file.h"
#include "console/console.h"
#include "host/file_system.h"
#include "process/run_command.h"

namespace cdmark {

class MarkingTool {
 public:
  MarkingTool(Console& console, CommandServices& commands);

  // Ends through endProgram or the failure report; returns only after the last area.
  void run(const Text& commandTail);
  // Every end of the run closes every file still open.
  void closeAllFiles();

 private:
  Console& console_;
  CommandServices& commands_;
  std::optional<AreaFile> areaFile_;
};

}  // namespace cdmark
