#pragma once
// The backup of the database before any record changes: the COPY command that makes it, the
// checks that keep a base path from changing what an outside interpreter does, and the proof
// that the copy is whole before the first record is touched.

#include "console/text.h"
#include "host/file_system.h"

namespace cdmark {

// "COPY <base>\MWORK\FAREA.DAT <base>\MWORK\FAREA.002", the base path as typed.
Text buildCopyCommand(const Text& basePath);

// An outside interpreter is given at most 124 characters and reads its own syntax into the
// text: a command that would be cut, or a base path holding a character the interpreter treats
// as syntax, is refused (failure 64) before anything runs.
void refuseUnsafeExternalCommand(const Text& copyCommand, const Text& basePath);

// Ends the run unless FAREA.002 exists (53) and holds the same bytes as FAREA.DAT (61).
void verifyBackup(host::FileSystem& files, const Text& basePath);

}  // namespace cdmark
