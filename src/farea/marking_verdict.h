#pragma once
// How cdmark's marking pass treats an area, read through the same accessors it uses: it marks
// an area whose flag bit 1 is set and whose offline flag is clear, and leaves every other area
// exactly as it was. Both tests are made for every area, so an area can fail both.

#include <cstdint>
#include <string>

#include "areadb/area_record.h"

namespace cdmark::farea {

struct MarkingVerdict {
  bool flagBit1Clear = false;
  bool alreadyOffline = false;

  bool wouldBeMarked() const { return !flagBit1Clear && !alreadyOffline; }
};

MarkingVerdict markingVerdictOf(const AreaRecord& record);

// One word for an area in a listing. An area already offline counts as offline whatever its
// flag bit 1 says, since that is what it is on the board.
enum class AreaState { wouldBeMarked, offline, notEligible };

AreaState areaStateOf(MarkingVerdict verdict);
// "wouldBeMarked", "offline", "notEligible": the names scripts see.
const char* stateName(AreaState state);
// For people: "would be marked", "offline on CD 3", "not eligible (flag bit 1 clear)".
std::string describeState(AreaState state, std::int16_t offlineCd);
// The same words appended, for a listing that writes them for every area of the board.
void appendStateDescription(std::string& out, AreaState state, std::int16_t offlineCd);

}  // namespace cdmark::farea
