#pragma once
// farea plan: what "cdmark BASE CD" would do to the board now, worked out from the records
// without changing any: whether some area already carries the CD number (cdmark then warns and
// asks), which areas the marking pass would mark and which it would leave, and why. A board of
// more areas than cdmark can number is one it refuses before reading a record.

#include <cstdint>
#include <string>

#include "console/text.h"
#include "farea/board_file.h"
#include "farea/output_options.h"

namespace cdmark::farea {

struct PlanRequest {
  const Text& basePath;
  std::int16_t cdNumber;  // 1 to 9999, read as cdmark reads it
};

void planMarking(BoardFile& database, const PlanRequest& request, const OutputOptions& options,
                 std::string& out);

}  // namespace cdmark::farea
