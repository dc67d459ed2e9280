#pragma once
// The bits of an area's areaFlags by name. Bits 0 to 4 have accessors and the names the board's
// record gives them; bits 5 to 7 have none and are named by their number.

#include <cstdint>
#include <string>
#include <vector>

#include "areadb/area_record.h"

namespace cdmark::farea {

// The areaFlags byte as it stands in the record, all eight bits.
std::uint8_t areaFlagsOf(const AreaRecord& record);

// The names of the bits that are set, lowest bit first: "flagBit1", "offlineFlag", "bit5", ...
std::vector<std::string> setFlagNames(const AreaRecord& record);

// Every bit by name, lowest first, with whether it is set: for a full view of one area.
struct FlagBitState {
  std::string name;
  bool set;
};
std::vector<FlagBitState> everyFlagBit(const AreaRecord& record);

}  // namespace cdmark::farea
