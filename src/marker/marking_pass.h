#pragma once
// The last stage: back the database up, then mark every eligible area as offline on the CD.

#include <cstdint>

#include "areadb/area_file.h"
#include "areadb/area_numbers.h"
#include "console/console.h"
#include "process/run_command.h"

namespace cdmark {

struct MarkingJob {
  const Text& basePath;
  CdNumber cdNumber;
  std::int16_t areaCount;
};

void backUpAndMarkAreas(const MarkingJob& job, Console& console, AreaFile& areaFile,
                        CommandServices& commands);

}  // namespace cdmark
