#pragma once
// farea plan: what "cdmark BASE CD" would do to the board now, worked out from the records
// without changing any: whether cdmark refuses the run, and at which stage (the opening of
// FAREA.DAT, its count of areas, the backup); whether FAREA.DAT is missing, so
// cdmark would make an empty one; whether some area already carries the CD number (cdmark then
// warns and asks); whether, once its backup has begun, it stops for what the user may not
// change (the copy cannot make FAREA.002, FAREA.DAT may not be written), with the status it
// ends with and whether FAREA.002 is replaced by then; which areas the marking pass would mark
// and which it would leave, and why.

#include <cstdint>
#include <string>

#include "console/text.h"
#include "farea/output_options.h"
#include "host/file_system.h"

namespace cdmark::farea {

struct PlanRequest {
  const Text& basePath;   // one cdmark takes on its command line
  std::int16_t cdNumber;  // 1 to 9999, read as cdmark reads it
  bool comspecSet;        // cdmark would hand its copy to an outside interpreter
};

// A file farea cannot open or read for a reason cdmark would not foresee either (a missing
// MWORK, a failing device) ends the run through the failure report, as for every command.
void planMarking(host::FileSystem& files, const PlanRequest& request, const OutputOptions& options,
                 std::string& out);

}  // namespace cdmark::farea
