/*
 * Reduces a record to one listing state and puts that state into words. The marking rules give a
 * verdict, the verdict becomes a state, and a refused board may then adjust it. Scripts get a
 * fixed name from stateName, while people get a description that can include the CD number.
 */
#include "farea/marking_verdict.h"

#include "farea/decimal.h"

namespace cdmark::farea {

MarkingVerdict markingVerdictOf(const AreaRecord& record) {
  return marking_rules::eligibilityOf(record);
}

AreaState areaStateOf(MarkingVerdict verdict) {
  if (verdict.alreadyOffline) return AreaState::offline;
  if (verdict.flagBit1Clear) return AreaState::notEligible;
  return AreaState::wouldBeMarked;
}

AreaState areaStateOf(MarkingVerdict verdict, bool boardRefused) {
  const AreaState state = areaStateOf(verdict);
  // Only an area due for marking changes on a refused board: offline and notEligible hold whether
  // or not a run can take place.
  if (boardRefused && state == AreaState::wouldBeMarked) return AreaState::eligibleButRefused;
  return state;
}

const char* stateName(AreaState state) {
  switch (state) {
    case AreaState::wouldBeMarked:
      return "wouldBeMarked";
    case AreaState::offline:
      return "offline";
    case AreaState::eligibleButRefused:
      return "eligibleButRefused";
    case AreaState::notEligible:
      // Leaves the switch so that the last return serves this state and also any value outside the
      // enumerators.
      break;
  }
  return "notEligible";
}

void appendStateDescription(std::string& out, AreaState state, std::int16_t offlineCd) {
  switch (state) {
    case AreaState::wouldBeMarked:
      out += "would be marked";
      return;
    case AreaState::offline:
      out += "offline on CD ";
      // The one state that uses offlineCd; for the others the caller's value has no effect on the
      // text.
      out += Decimal(offlineCd).view();
      return;
    case AreaState::eligibleButRefused:
      out += "eligible, but cdmark refuses the board";
      return;
    case AreaState::notEligible:
      break;
  }
  out += "not eligible (flag bit 1 clear)";
}

std::string describeState(AreaState state, std::int16_t offlineCd) {
  std::string description;
  appendStateDescription(description, state, offlineCd);
  return description;
}

}  // namespace cdmark::farea
