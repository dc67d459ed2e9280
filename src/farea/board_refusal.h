#pragma once
// What ends a cdmark run on a board before it changes a record, foreseen by the marking rules
// cdmark itself applies, in the order the run meets them: the command line, the opening of
// FAREA.DAT, the count of its areas, and the backup.

#include <cstdint>
#include <optional>
#include <string>

#include "console/text.h"
#include "failure/failure_cause.h"

namespace cdmark::farea {

enum class RefusalReason {
  blankInBasePath,       // the command line, given as two or more arguments (status 2)
  nameNotReachable,      // FAREA.DAT cannot be opened: case twins or access denied (75)
  databaseNotCreatable,  // FAREA.DAT is missing, and MWORK takes no new file (75)
  tooManyAreas,          // more areas than a run numbers (6)
  copyCommandTooLong,    // an outside interpreter would get a cut copy command (64)
  interpreterSyntax,     // the base path holds the interpreter's syntax (64)
  controlByte,           // the base path holds a control byte (64)
  backupIsTheDatabase,   // FAREA.002 is FAREA.DAT under another name (75)
};

struct Refusal {
  RefusalReason reason;
  int exitStatus;  // the failure code, or the status of a refused command line
  // What the host said, for a refusal it gave: the words tell a permission from case twins.
  FailureCause cause = FailureCause::unnamed;
};

// Before any file is opened: a base path holding a blank.
std::optional<Refusal> commandLineRefusal(const Text& basePath);
// The failure opening FAREA.DAT for reading met, when cdmark would stop there too.
std::optional<Refusal> openingRefusal(int failureCode, FailureCause cause = FailureCause::unnamed);
// FAREA.DAT missing: cdmark makes an empty one, unless MWORK refuses it a new file for `cause`.
Refusal creationRefusal(FailureCause cause);
std::optional<Refusal> areaCountRefusal(std::int64_t areaCount);
// At the backup, once the question (if any) is answered: the copy command an outside
// interpreter named by COMSPEC is not given, then a FAREA.002 that is FAREA.DAT itself.
std::optional<Refusal> backupRefusal(const Text& basePath, bool comspecSet, bool backupIsDatabase);

// What stops every cdmark run on the board, whatever its CD number, once FAREA.DAT is open.
std::optional<Refusal> boardRefusal(const Text& basePath, std::int64_t areaCount, bool comspecSet,
                                    bool backupIsDatabase);

// A refusal met at the backup, after the scan and the question: the plan still tells whether
// cdmark asks.
bool metAtTheBackup(RefusalReason reason);

// "blankInBasePath", ...: the names scripts see.
const char* refusalName(RefusalReason reason);
// For people: what cdmark does, then why, e.g. "cdmark would stop with Error 6 before reading
// an area: it numbers at most 32767 areas, and exit with status 6".
std::string describeRefusal(const Refusal& refusal);

}  // namespace cdmark::farea
