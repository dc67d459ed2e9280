#pragma once
// The backup of the database before any record changes: the COPY command that makes it, the
// checks that keep a base path from changing what an outside interpreter does, and the proof
// that the copy is whole before the first record is touched.

#include <cstdint>
#include <string>

#include "areadb/marking_rules.h"
#include "console/text.h"
#include "host/file_system.h"

namespace cdmark {

// Ends the run with failure 64, at the place that names why the copy command is unfit for the
// outside interpreter.
[[noreturn]] void refuseUnfitExternalCommand(marking_rules::CommandRefusal unfit);

// The line for standard error when the built-in COPY makes the backup in place of `interpreter`,
// with its line end.
std::string builtinCopyNote(marking_rules::CommandRefusal unfit, const std::string& interpreter);

// A FAREA.002 that is FAREA.DAT itself under another name (a hard or symbolic link) would be
// copied onto the database: the run ends with failure 75 before the copy runs.
void refuseBackupOntoDatabase(host::FileSystem& files, const Text& basePath);

// Ends the run unless FAREA.002 exists (53), is another file than FAREA.DAT (75), holds the same
// bytes (61), and FAREA.DAT still holds `areaCount` records (61).
void verifyBackup(host::FileSystem& files, const Text& basePath, std::int32_t areaCount);

}  // namespace cdmark
