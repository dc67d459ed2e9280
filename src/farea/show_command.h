#pragma once
// farea show: every field of one area, in record order: all texts with what their bytes hide,
// the numbers, the flag bits by name, the byte fields in hex, whether the filler is blank, and
// what a marking run would do with the area. As lines of "field value", or as one JSON object.

#include <cstdint>
#include <string>

#include "farea/board_file.h"
#include "farea/output_options.h"

namespace cdmark::farea {

// n lies in 1 to database.areaCount(); the caller has checked it.
void showArea(BoardFile& database, std::int64_t n, const OutputOptions& options, std::string& out);

}  // namespace cdmark::farea
