#include "marker/marking_pass.h"

#include "areadb/area_fields.h"
#include "areadb/marking_rules.h"
#include "marker/backup.h"

namespace cdmark {
namespace {

using marking_rules::CopyRoute;

void backUpDatabase(const MarkingJob& job, Console& console, CommandServices& commands) {
  const Text copyCommand = marking_rules::copyCommandFor(job.basePath);
  const marking_rules::CopyDecision copy =
      marking_rules::copyDecisionFor(job.basePath, commands.comspec.has_value());
  if (copy.route == CopyRoute::refused) refuseUnfitExternalCommand(copy.unfitForInterpreter);
  refuseBackupOntoDatabase(commands.fileSystem, job.basePath);

  console.endLine();
  console.printText("Backing up FAREA.DAT to FAREA.002...please wait...");
  console.endLine();
  if (copy.route == CopyRoute::builtinCopy && commands.comspec) {
    commands.notes += builtinCopyNote(copy.unfitForInterpreter, *commands.comspec);
    runWithBuiltinInterpreter(copyCommand, commands);
  } else {
    runCommand(copyCommand, commands);
  }
  // Back where the command's output began, so the first area's line lands one row below it.
  console.endLine();
  // No record changes unless the backup is there and whole.
  verifyBackup(commands.fileSystem, job.basePath, job.areaCount);
}

// The file is open only while one area is handled: the area is complete, written and closed
// before the next area's line is printed.
void markArea(const MarkingJob& job, Console& console, AreaFile& areaFile, std::int16_t n) {
  console.printText("Processing File Area #");
  console.printNumber(n);
  console.endLine();
  areaFile.openAndReadArea(n);
  if (!marking_rules::eligibilityOf(areaFile).eligible()) {
    areaFile.closeAreaFile();
    return;
  }
  setOfflineFlag(areaFile, 1);
  setOfflineCd(areaFile, job.cdNumber);
  areaFile.writeAndCloseArea(n);
}

}  // namespace

void backUpAndMarkAreas(const MarkingJob& job, Console& console, AreaFile& areaFile,
                        CommandServices& commands) {
  backUpDatabase(job, console, commands);
  for (std::int32_t n = 1; n <= job.areaCount; ++n) {
    markArea(job, console, areaFile, static_cast<std::int16_t>(n));
  }
}

}  // namespace cdmark
