#pragma once
// The second stage: count the areas, look for one that already carries the CD number, and when
// one does, warn and ask whether to go on.

#include <cstdint>

#include "areadb/area_file.h"
#include "console/console.h"

namespace cdmark {

// Returns the number of areas, fixed for the rest of the run. A refused answer ends the run with
// nothing changed.
std::int16_t checkExistingCd(Console& console, AreaFile& areaFile, CdNumber cdNumber);

}  // namespace cdmark
