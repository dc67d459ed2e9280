#include "marker/marking_tool.h"

#include "marker/existing_cd_check.h"
#include "marker/marking_pass.h"

namespace cdmark {

MarkingTool::MarkingTool(Console& console, CommandServices& commands)
    : console_(console), commands_(commands) {}

void MarkingTool::runWithArguments(const ProgramCommandLine& line) {
  // Cleared first: a tail too long to take fails with the report on a clean screen.
  console_.clearScreen();
  const CommandLine accepted = acceptCommandArguments(console_, line);
  // Typed as the tail is taken, quotes are part of the base path; a Windows user may well have
  // put them round a path out of habit, and the name then opens nothing.
  if (line.typedTail && accepted.basePath.find('"') != Text::npos) {
    commands_.notes +=
        "cdmark: the quotes are part of the base path as typed; a base path holds no blank, so "
        "type it without them\n";
  }
  markFor(accepted);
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
