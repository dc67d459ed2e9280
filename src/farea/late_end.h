#pragma once
// The ends of a cdmark run that come after it has begun its backup, foreseen from the board as
// it is and from what the user may change: the copy that cannot make FAREA.002 and the check
// of the copy that then stops the run, and the pass that stops at the first area it would mark
// when FAREA.DAT may not be written. Unlike a refusal, such an end may come with FAREA.002
// replaced.
//
// The copy is foreseen as the program's own COPY makes it (a new file beside FAREA.002, put in
// its place). With COMSPEC set, what an outside interpreter does is its own: its copy is taken
// to work unless no copy can (FAREA.002 a directory, or MWORK shut to the user and no FAREA.002
// the user may write into).

#include <cstdint>
#include <optional>
#include <string>

#include "console/text.h"
#include "failure/failure_cause.h"
#include "host/file_system.h"

namespace cdmark::farea {

enum class LateEndReason {
  backupMissing,        // the copy makes no FAREA.002, and there was none (53)
  backupUnreadable,     // the copy fails, and FAREA.002 is a directory or cannot be read (75)
  backupDiffers,        // the copy fails, and the FAREA.002 left does not match FAREA.DAT (61)
  databaseNotWritable,  // the pass cannot write the first area it would mark (75)
};

struct LateEnd {
  LateEndReason reason;
  int exitStatus;       // the failure code cdmark ends with
  bool backupReplaced;  // FAREA.002 is replaced before the end
  std::int64_t area;    // the area whose write fails; 0 for an end at the check of the copy
  FailureCause cause;   // what the host says of the change the run cannot make
};

struct LateEndQuestion {
  const Text& basePath;
  bool comspecSet;
  // The first area the pass would mark; none when it would mark none.
  std::optional<std::int64_t> firstMarked;
};

// Why the user may not make a file in MWORK (a missing FAREA.DAT, the copy's FAREA.002);
// nothing when they may.
std::optional<FailureCause> mworkRefusesNewFiles(host::FileSystem& files, const Text& basePath);

// Whether the copy puts a new FAREA.002 in place.
bool copyReplacesBackup(host::FileSystem& files, const Text& basePath, bool comspecSet);

// Nothing when the run goes on to its end. A file that cannot be read here ends farea's run
// through the failure report.
std::optional<LateEnd> foreseeLateEnd(host::FileSystem& files, const LateEndQuestion& question);

// "databaseNotWritable", ...: the names scripts see.
const char* lateEndName(LateEndReason reason);
// For people: when cdmark stops, why, with what status, and what has changed by then.
std::string describeLateEnd(const LateEnd& end);

}  // namespace cdmark::farea
