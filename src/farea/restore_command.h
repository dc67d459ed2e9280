#pragma once
// farea restore BASE: puts FAREA.002 back as FAREA.DAT, undoing cdmark's last run, and only
// when that is safe. It holds the board as a cdmark run does, so it refuses while a run (or
// anything else holding that hold) is at the board; it checks that FAREA.002 is this
// FAREA.DAT from before a run (the same records, each differing at most in the offline flag and
// the offline CD); and it writes the new FAREA.DAT beside the old and renames it over it, so a
// stop at any moment leaves one database or the other. FAREA.002 stays as it is.

#include <string>

#include "console/text.h"
#include "host/file_system.h"

namespace cdmark::farea {

// What the restore did goes to `out`: the areas it took off each CD and how to mark them again.
// A FAREA.002 that is no copy of this FAREA.DAT from before a run (or that changed while it
// was being put back) is said on `err` and ends the run with farea's status for it, nothing
// changed; a host failure ends it through the failure report. The exit status when done: 0.
int restoreBackup(host::FileSystem& files, const Text& basePath, bool utf8, std::string& out,
                  std::string& err);

}  // namespace cdmark::farea
