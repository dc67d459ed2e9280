#pragma once
// farea list: one line per area of FAREA.DAT, with its number, text1, the flag bits that are
// set, offlineCd and what a marking run would do with it. As a table with aligned columns, or
// as one JSON array of objects, one object per line.

#include <string>

#include "farea/board_file.h"
#include "farea/output_options.h"

namespace cdmark::farea {

void listAreas(BoardFile& database, const OutputOptions& options, std::string& out);

}  // namespace cdmark::farea
