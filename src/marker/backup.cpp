/*
 * Guards the copying of the area database to its backup. Before the copy, a backup that is the
 * same file as the database is refused; after it, the two are compared byte for byte and the
 * database's length is held against the number of areas. Both checks raise a failure instead of
 * returning a result, so a normal return means nothing was found wrong. The other two functions
 * turn the reason a copy command is unfit into either a failure or a note naming the built-in
 * copy.
 */
#include "marker/backup.h"

#include <cstdint>
#include <optional>

#include "areadb/area_file_name.h"
#include "areadb/area_record.h"
#include "areadb/marking_rules.h"
#include "failure/dos_error_map.h"
#include "failure/dos_errors.h"
#include "failure/run_end.h"
#include "host/file_guard.h"
#include "host/same_contents.h"

namespace cdmark {
namespace {

Text backupName(const Text& basePath) { return databaseName(basePath, kBackupFileName); }

// It does not return, so callers can use a result's value straight after their check.
[[noreturn]] void failWith(host::DosError error, FailureLocation location) {
  raiseFailure(failureForDosError(error.code), location, error.cause);
}

// Opened for the comparison only; the guard closes it on every way out.
host::FileGuard openCompared(host::FileSystem& files, const Text& name) {
  const auto opened = files.open(name, host::OpenAccess::readOnly);
  if (!opened.ok()) {
    // Only a missing file gets a location of its own; other errors share backupOpen. The database
    // is opened through here too, so its failures carry the same locations.
    const FailureCode code = failureForDosError(opened.error().code);
    raiseFailure(code,
                 code == FailureCode::fileNotFound ? FailureLocation::backupMissing
                                                   : FailureLocation::backupOpen,
                 opened.error().cause);
  }
  return {files, opened.value()};
}

host::FileFacts factsOf(host::FileSystem& files, const host::FileGuard& file) {
  const auto facts = files.facts(file.handle());
  if (!facts.ok()) failWith(facts.error(), FailureLocation::backupOpen);
  return facts.value();
}

bool sameBytes(host::FileSystem& files, const host::FileGuard& database,
               const host::FileGuard& backup) {
  const host::ContentsCompared compared =
      host::compareContents(files, database.handle(), backup.handle());
  // A failed read is raised before the verdict is used, so a file that could not be read is not
  // reported as one that differs.
  if (!compared.read.ok()) failWith(compared.read.error(), FailureLocation::backupRead);
  return compared.same;
}

}  // namespace

void refuseUnfitExternalCommand(marking_rules::CommandRefusal unfit) {
  using marking_rules::CommandRefusal;
  switch (unfit) {
    case CommandRefusal::none:  // never asked for a command that is fit: taken as too long
    case CommandRefusal::tooLong:
      raiseFailure(marking_rules::kCommandRefusalFailure, FailureLocation::copyCommandLength);
    case CommandRefusal::interpreterSyntax:
      raiseFailure(marking_rules::kCommandRefusalFailure, FailureLocation::copyCommandSyntax);
    case CommandRefusal::controlByte:
      break;
  }
  // The failure code is the same for each refusal and only the location tells them apart. A
  // control byte leaves the switch to end here, as would a value outside the enum, so the function
  // does not return.
  raiseFailure(marking_rules::kCommandRefusalFailure, FailureLocation::copyCommandControlByte);
}

std::string builtinCopyNote(marking_rules::CommandRefusal unfit, const std::string& interpreter) {
  using marking_rules::CommandRefusal;
  std::string why;
  switch (unfit) {
    case CommandRefusal::tooLong:
    case CommandRefusal::none:
      why = "the copy command would be longer than the " +
            std::to_string(marking_rules::kExternalCommandLimit) +
            " characters the interpreter takes";
      break;
    case CommandRefusal::interpreterSyntax:
      why = "the base path holds a character the interpreter reads as its own syntax (one of ";
      // Each character is followed by a space, and the last space is then overwritten by the
      // bracket: for a set of & and | the text "& | " ends as "& |)".
      for (const char c : host::kInterpreterSyntax) (why += c) += ' ';
      why.back() = ')';
      break;
    case CommandRefusal::controlByte:
      why =
          "the base path holds a control character, which would end or bend the "
          "interpreter's command line";
      break;
  }
  return "cdmark: the backup is copied by the built-in COPY, not by " + interpreter + ": " + why +
         "\n";
}

// No FAREA.002 yet, or one this program may not open, is nothing to refuse: the copy makes
// or replaces it, and the check after the copy judges what it made.
void refuseBackupOntoDatabase(host::FileSystem& files, const Text& basePath) {
  const auto backup = files.open(backupName(basePath), host::OpenAccess::readOnly);
  if (!backup.ok()) return;
  const host::FileGuard backupFile(files, backup.value());
  const host::FileGuard database = openCompared(files, areaFileName(basePath));
  // Identities are compared, not names, because two different paths can lead to one file.
  if (factsOf(files, backupFile).identity == factsOf(files, database).identity) {
    raiseFailure(FailureCode::pathFileAccessFault, FailureLocation::backupIsDatabase);
  }
}

void verifyBackup(host::FileSystem& files, const Text& basePath, std::int32_t areaCount) {
  // Both verdicts outlive the block below, so the guards have closed the two files before either
  // failure is raised.
  bool whole = false;
  bool holdsEveryArea = false;
  {
    const host::FileGuard backup = openCompared(files, backupName(basePath));
    const host::FileGuard database = openCompared(files, areaFileName(basePath));
    const host::FileFacts databaseFacts = factsOf(files, database);
    // A file compared with itself proves nothing: there would be no backup at all.
    if (factsOf(files, backup).identity == databaseFacts.identity) {
      raiseFailure(FailureCode::pathFileAccessFault, FailureLocation::backupSameFileAfterCopy);
    }
    // The division drops a partial record: if records were 100 bytes, a 250-byte database would
    // hold 2, enough for an areaCount of 2 but not of 3. Extra records are accepted.
    holdsEveryArea =
        databaseFacts.size / static_cast<std::int64_t>(area_layout::kRecordSize) >= areaCount;
    whole = sameBytes(files, database, backup);
  }
  // When the files differ and the database is short as well, the difference is what gets reported.
  if (!whole) raiseFailure(FailureCode::diskFull, FailureLocation::backupDiffers);
  // A copy that wrote into the database instead of beside it leaves both alike and both short.
  if (!holdsEveryArea) raiseFailure(FailureCode::diskFull, FailureLocation::databaseShortAfterCopy);
}

}  // namespace cdmark
