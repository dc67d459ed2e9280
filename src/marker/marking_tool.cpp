#include "marker/marking_tool.h"

#include "marker/existing_cd_check.h"
#include "marker/marking_pass.h"

namespace cdmark {

MarkingTool::MarkingTool(Console& console, CommandServices& commands)
    : console_(console), commands_(commands) {}

void MarkingTool::runWithArguments(const std::vector<std::string>& arguments) {
  // Cleared first: a tail too long to take fails with the report on a clean screen.
  console_.clearScreen();
  markFor(acceptCommandArguments(console_, arguments));
}

void MarkingTool::run(const Text& commandTail) {
  console_.clearScreen();
  markFor(acceptCommandLine(console_, commandTail));
}

FailureContext MarkingTool::failureContext() const {
  return {basePath_.value_or(Text()), commands_.comspec.value_or(std::string()),
          commands_.interpreterSaid};
}

void MarkingTool::markFor(const CommandLine& line) {
  basePath_ = line.basePath;
  areaFile_.emplace(commands_.fileSystem, line.basePath);
  const std::int16_t areaCount = checkExistingCd(console_, *areaFile_, line.cdNumber);
  backUpAndMarkAreas({line.basePath, line.cdNumber, areaCount}, console_, *areaFile_, commands_);
}

void MarkingTool::closeAllFiles() {
  if (areaFile_) areaFile_->closeAllFiles();
}

}  // namespace cdmark
