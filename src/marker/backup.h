#pragma once
// The backup of the database before any record changes: the COPY command that makes it, the
// checks that keep a base path from changing what an outside interpreter does, and the proof
// that the copy is whole before the first record is touched.

#include <cstdint>

#include "console/text.h"
#include "host/file_system.h"

namespace cdmark {

// "COPY <base>\MWORK\FAREA.DAT <base>\MWORK\FAREA.002", the base path as typed.
Text buildCopyCommand(const Text& basePath);

// An outside interpreter is given at most 124 characters and reads its own syntax into the
// text: a command that would be cut, or a base path holding a character the interpreter treats
// as syntax or a control byte (below 32, or 127), is refused (failure 64) before anything runs.
void refuseUnsafeExternalCommand(const Text& copyCommand, const Text& basePath);

// A FAREA.002 that is FAREA.DAT itself under another name (a hard or symbolic link) would be
// copied onto the database: the run ends with failure 75 before the copy runs.
void refuseBackupOntoDatabase(host::FileSystem& files, const Text& basePath);

// Ends the run unless FAREA.002 exists (53), is another file than FAREA.DAT (75), holds the same
// bytes (61), and FAREA.DAT still holds `areaCount` records (61).
void verifyBackup(host::FileSystem& files, const Text& basePath, std::int32_t areaCount);

}  // namespace cdmark
