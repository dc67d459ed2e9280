#pragma once
// How cdmark's marking pass treats an area, by the marking rules the pass itself applies, and
// the words a listing gives it.

#include <cstdint>
#include <string>

#include "areadb/area_record.h"
#include "areadb/marking_rules.h"

namespace cdmark::farea {

using MarkingVerdict = marking_rules::Eligibility;

MarkingVerdict markingVerdictOf(const AreaRecord& record);

// One word for an area in a listing. An area already offline counts as offline whatever its
// flag bit 1 says, since that is what it is on the board. On a board cdmark refuses, an area
// the pass would mark is only eligible: no run marks it.
enum class AreaState : std::uint8_t { wouldBeMarked, offline, notEligible, eligibleButRefused };

AreaState areaStateOf(MarkingVerdict verdict);
AreaState areaStateOf(MarkingVerdict verdict, bool boardRefused);
// "wouldBeMarked", "offline", "notEligible", "eligibleButRefused": the names scripts see.
const char* stateName(AreaState state);
// For people: "would be marked", "offline on CD 3", "not eligible (flag bit 1 clear)",
// "eligible, but cdmark refuses the board".
std::string describeState(AreaState state, std::int16_t offlineCd);
// The same words appended, for a listing that writes them for every area of the board.
void appendStateDescription(std::string& out, AreaState state, std::int16_t offlineCd);

}  // namespace cdmark::farea
