#include "marker/marking_tool.h"

#include "marker/command_line.h"
#include "marker/existing_cd_check.h"
#include "marker/marking_pass.h"

namespace cdmark {

MarkingTool::MarkingTool(Console& console, CommandServices& commands)
    : console_(console), commands_(commands) {}

void MarkingTool::run(const Text& commandTail) {
  console_.clearScreen();
  const CommandLine line = acceptCommandLine(console_, commandTail);
  areaFile_.emplace(commands_.fileSystem, line.basePath);
  const std::int16_t areaCount = checkExistingCd(console_, *areaFile_, line.cdNumber);
  backUpAndMarkAreas({line.basePath, line.cdNumber, areaCount}, console_, *areaFile_, commands_);
}

void MarkingTool::closeAllFiles() {
  if (areaFile_) areaFile_->closeAllFiles();
}

}  // namespace cdmark
