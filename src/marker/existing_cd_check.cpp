#include "marker/existing_cd_check.h"

#include "areadb/marking_rules.h"
#include "failure/run_end.h"

namespace cdmark {
namespace {

// A database of more areas than the run can number is refused before anything is read or
// changed.
std::int16_t countAreasOnce(AreaFile& areaFile) {
  areaFile.openAndReadArea(1);
  const std::int32_t count = areaFile.countAreas();
  areaFile.closeAreaFile();
  if (marking_rules::isTooManyAreas(count)) {
    raiseFailure(marking_rules::kTooManyAreasFailure, FailureLocation::areaCountRange);
  }
  return static_cast<std::int16_t>(count);
}

// Every record is read, also after a match: the scan does not stop early. The records are
// looked at where they were read, many at a time, not copied one by one into the shared record.
bool isCdInUse(AreaFile& areaFile, std::int16_t areaCount, std::int16_t cdNumber) {
  bool cdInUse = false;
  areaFile.openAreaFile();
  areaFile.scanAreas(areaCount, [&](const AreaRecord& record) {
    if (marking_rules::carriesCd(record, cdNumber)) cdInUse = true;
  });
  areaFile.closeAreaFile();
  return cdInUse;
}

bool answerIsYes(const Text& answer) { return textEquals(upperCase(leftPart(answer, 1)), "Y"); }

// Without a terminal (under cron) the log ends with the question and its answer; a line on
// standard error says what that end means. On a terminal the screen has said it.
constexpr char kDeclinedNote[] =
    "cdmark: the answer was not yes: the run was declined, nothing was copied or changed";

void warnAndAsk(Console& console, std::int16_t cdNumber) {
  console.beep(2);
  console.printText("Offline CD #");
  console.printNumber(cdNumber);
  console.printText("Already Exists!");
  console.endLine();
  if (!answerIsYes(console.promptInput("Continue [Y/N]"))) {
    endProgram(exit_status::declinedAnswer, console.showsTheScreen() ? "" : kDeclinedNote);
  }
}

}  // namespace

std::int16_t checkExistingCd(Console& console, AreaFile& areaFile, std::int16_t cdNumber) {
  const std::int16_t areaCount = countAreasOnce(areaFile);

  console.printText("Checking For Existing Offline CD #");
  console.printNumber(cdNumber);
  console.endLine();
  console.endLine();

  const bool cdInUse = isCdInUse(areaFile, areaCount, cdNumber);
  // Keys typed during the scan must never answer the question.
  console.flushKeyboard();
  if (cdInUse) warnAndAsk(console, cdNumber);
  return areaCount;
}

}  // namespace cdmark
