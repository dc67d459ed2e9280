#pragma once
// farea diff: FAREA.DAT as it is now against FAREA.002, the copy cdmark made before its marking
// pass, area by area and field by field. After a run it lists exactly the areas the run marked,
// each with its offline flag and its offlineCd.

#include <string>

#include "farea/board_file.h"
#include "farea/output_options.h"

namespace cdmark::farea {

// Whether any area differs, or is in one file only.
bool diffAreas(BoardFile& database, BoardFile& backup, const OutputOptions& options,
               std::string& out);

}  // namespace cdmark::farea
