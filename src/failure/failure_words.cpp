/*
 * A failure's code, place and cause are turned into words for people by looking up the closest row
 * of one constant table, which holds both the short words of the summary line and the longer
 * reason. The place alone decides which file or thing the failure is about, and the context
 * supplies the base path and interpreter name to spell it with. The summary line joins these with
 * what the interpreter said, where that helps, and ends with the bare numbers. Text from outside
 * is escaped as that line is built; the reason and the subject name are returned unescaped, so a
 * caller that prints them itself has to see to that.
 */
#include "failure/failure_words.h"

#include <array>
#include <cstdint>
#include <optional>

#include "failure/escaped_text.h"
#include "host/host_words.h"

namespace cdmark {
namespace {

using Cause = FailureCause;
using Code = FailureCode;
using Place = FailureLocation;

// One row of the words table: what it fits (a place, a code, a cause; each left open fits any),
// the few words of the summary line, and the reason told to someone looking at a board, where
// "FILE" stands for the file concerned.
struct WordsRow {
  // The unknown place doubles as "any place" here, so no row can be written for failures whose
  // place is unknown and for those alone.
  Place location = Place::unknown;
  // Optional because the enumeration has no value that could mean "any code".
  std::optional<Code> code;
  Cause cause = Cause::unnamed;
  // Both views point at string literals in the table below, which last as long as the program, so
  // failureWords can hand one out without copying.
  std::string_view words;
  std::string_view reason;
};

constexpr WordsRow byCode(Code code, std::string_view words, std::string_view reason) {
  return {Place::unknown, code, Cause::unnamed, words, reason};
}
constexpr WordsRow byCause(Cause cause, std::string_view words, std::string_view reason) {
  return {Place::unknown, std::nullopt, cause, words, reason};
}
// Fits whatever code or cause arises at the place, and so hides the cause: a directory met at
// restoreNotARegularFile is still told as "not an ordinary file".
constexpr WordsRow byPlace(Place location, std::string_view words, std::string_view reason) {
  return {location, std::nullopt, Cause::unnamed, words, reason};
}
// For a place that has closer words for one cause. Other causes there fall back to their own rows:
// a read-only file system at restoreTemporary gives "read-only file system".
constexpr WordsRow byPlaceAndCause(Place location, Cause cause, std::string_view words,
                                   std::string_view reason) {
  return {location, std::nullopt, cause, words, reason};
}
// For a place that can explain one code but may fail with others, which then get the words of
// their cause or code.
constexpr WordsRow byPlaceAndCode(Place location, Code code, std::string_view words,
                                  std::string_view reason) {
  return {location, code, Cause::unnamed, words, reason};
}

// The array's length and type are deduced from the rows, so a new row needs no count changed. Each
// named failure code has a row of its own, which gives every such failure some words; a new code
// needs one too. No two rows share the same place, code and cause, so their order does not affect
// the result.
constexpr std::array kWordsTable = {
    // The failure codes, one row each: the words of the failure table.
    byCode(Code::invalidRequest, "invalid request", "the request was invalid"),
    byCode(Code::numberOutOfRange, "number out of range", "a number was out of range"),
    byCode(Code::notEnoughMemory, "not enough memory", "not enough memory"),
    byCode(Code::noRoomForTexts, "no room left for texts", "no room was left for texts"),
    byCode(Code::textTooLong, "text longer than allowed", "a text was longer than 16366 bytes"),
    byCode(Code::printerOutOfPaper, "printer out of paper", "the printer is out of paper"),
    byCode(Code::internalFault, "internal fault", "the host refused"),
    byCode(Code::badFileNumber, "bad file number", "a file was used that is not open"),
    byCode(Code::fileNotFound, "file not found", "there is no FILE in MWORK"),
    byCode(Code::deviceFault, "device input/output fault", "the device failed"),
    byCode(Code::diskFull, "disk full", "the disk is full or the file may grow no larger"),
    byCode(Code::badFileName, "bad file name",
           "the name holds \"*\" or \"?\", or is longer than 255 characters"),
    byCode(Code::tooManyFiles, "too many files open", "too many files are open"),
    byCode(Code::deviceUnavailable, "device or drive unavailable",
           "no such drive or device (a drive letter names no drive on this host)"),
    byCode(Code::permissionDenied, "permission denied",
           "another program holds the file, or access is denied"),
    byCode(Code::diskNotReady, "disk not ready", "the device failed"),
    byCode(Code::diskMediaFault, "disk media fault", "the device failed"),
    byCode(Code::renameAcrossDisks, "rename across disks", "a file cannot move to another disk"),
    byCode(Code::pathFileAccessFault, "path or file access fault",
           "access is denied, the name is a directory, or more than one name differs only in "
           "case"),
    byCode(Code::pathNotFound, "path not found",
           "the base path or its MWORK directory does not exist"),
    byCode(Code::noSharedRecord, "no record set up", "no record was set up"),
    byCode(Code::memoryBookkeepingDamaged, "memory bookkeeping damaged",
           "the memory bookkeeping is damaged"),

    // What the host said, where one code stands for several causes.
    byCause(Cause::permissionDenied, "permission denied",
            "the user may not open, read or write FILE, or may not enter a directory on its "
            "path"),
    byCause(Cause::isDirectory, "is a directory", "FILE is a directory, not a file"),
    byCause(Cause::caseTwins, "names that differ only in case",
            "more than one name on the path differs from the one given only in case, and none is "
            "spelled as given, so which one is meant is not known"),
    byCause(Cause::linkLoop, "symbolic link loop",
            "symbolic links on the path to FILE lead round in a circle"),
    byCause(Cause::notADirectory, "not a directory",
            "a name on the path to FILE is a file where a directory belongs"),
    byCause(Cause::nameTooLong, "name too long",
            "a name on the path to FILE is longer than the host allows"),
    byCause(Cause::readOnlyFileSystem, "read-only file system",
            "FILE lies on a file system mounted for reading only"),
    byCause(Cause::heldElsewhere, "in use by another program", "another program holds FILE"),
    byCause(Cause::danglingLink, "symbolic link to nothing",
            "FILE is a symbolic link that leads nowhere, and a file is never made through a "
            "link"),

    // Places whose failure the place itself explains.
    byPlaceAndCode(Place::openName, Code::badFileName, "name holds * or ?",
                   "the name holds \"*\" or \"?\""),
    byPlace(Place::openNameTooLong, "name longer than 255 characters",
            "the name is longer than 255 characters"),
    byPlaceAndCode(Place::openHeldByAnotherRun, Code::permissionDenied,
                   "in use by another cdmark run", "another cdmark run is marking the board"),
    byPlaceAndCode(Place::backupMissing, Code::fileNotFound, "FAREA.002 is missing after the copy",
                   "the copy made no FAREA.002"),
    byPlace(Place::backupDiffers, "FAREA.002 does not match FAREA.DAT after the copy",
            "FAREA.002 does not hold the bytes of FAREA.DAT after the copy"),
    byPlace(Place::backupIsDatabase, "FAREA.002 is FAREA.DAT itself",
            "FAREA.002 is FAREA.DAT itself under another name (a link), so the copy would go "
            "onto the database"),
    byPlace(Place::backupSameFileAfterCopy, "FAREA.002 is FAREA.DAT itself after the copy",
            "after the copy FAREA.002 is FAREA.DAT itself under another name, so there is no "
            "backup"),
    byPlace(Place::databaseShortAfterCopy, "FAREA.DAT is shorter after the copy than before",
            "FAREA.DAT holds fewer areas after the copy than it did before"),
    byPlace(Place::copyCommandLength, "copy command too long for the interpreter",
            "the copy command would be longer than the 124 characters an outside interpreter "
            "takes"),
    byPlace(Place::copyCommandSyntax, "base path holds the interpreter's syntax",
            "the base path holds one of < > | & ^ \" %, which an outside interpreter would read "
            "as its own syntax"),
    byPlace(Place::copyCommandControlByte, "base path holds a control byte",
            "the base path holds a control byte, which would end or bend an outside "
            "interpreter's command line"),
    byPlaceAndCode(Place::restoreHold, Code::permissionDenied,
                   "in use by a cdmark run or another program",
                   "a cdmark run, or another program that takes the same lock (the board's "
                   "software, say), holds FILE"),
    byPlace(Place::restoreBackupIsDatabase, "FAREA.002 is FAREA.DAT itself",
            "FAREA.002 is FAREA.DAT itself under another name (a hard or symbolic link), no "
            "copy of it"),
    byPlace(Place::restoreNotARegularFile, "not an ordinary file",
            "FAREA.DAT or FAREA.002 is no ordinary file (a device, a pipe or a directory)"),
    byPlaceAndCause(Place::restoreTemporary, Cause::permissionDenied, "may not write in MWORK",
                    "the user may not make a file in MWORK, where the new FILE is written before "
                    "it takes the old one's place"),
    byPlaceAndCause(Place::restoreCommit, Cause::permissionDenied, "may not rename in MWORK",
                    "the user may not rename files in MWORK, where the new FILE takes the old "
                    "one's place"),
};

// A place says most, a cause next, a code least: a row that fits by place and code is closer
// than one that fits by cause alone.
int closeness(const WordsRow& row) {
  // The weights are powers of two, so a place alone (4) outranks a cause and a code together (3).
  // Permission denied at openHeldByAnotherRun with the cause heldElsewhere fits three rows: place
  // and code score 5, the cause 2, the code 1, and the words are "in use by another cdmark run".
  return (row.location != Place::unknown ? 4 : 0) + (row.cause != Cause::unnamed ? 2 : 0) +
         (row.code ? 1 : 0);
}

// Each part a row leaves open is passed over, and each part it sets must match. One mismatch rules
// the row out, however well the rest agrees.
bool fits(const WordsRow& row, const Failure& failure) {
  return (row.location == Place::unknown || row.location == failure.location) &&
         (!row.code || *row.code == failure.code) &&
         (row.cause == Cause::unnamed || row.cause == failure.cause);
}

const WordsRow* closestRow(const Failure& failure) {
  const WordsRow* closest = nullptr;
  for (const WordsRow& row : kWordsTable) {
    // The strict comparison keeps the earlier row on a tie. With path or file access fault at
    // restoreTemporary and the cause permissionDenied, the code row (1) gives way to the cause row
    // (2) and that to the row for place and cause (6): "may not write in MWORK".
    if (fits(row, failure) && (closest == nullptr || closeness(row) > closeness(*closest))) {
      closest = &row;
    }
  }
  // Null when no row fits, which takes a code without a row, no cause named and no row for the
  // place; both callers have words ready for that.
  return closest;
}

std::string withFileNamed(std::string_view reason, std::string_view file) {
  std::string text(reason);
  constexpr std::string_view kFile = "FILE";
  // Replaces the first "FILE" and no later one, so a reason may hold the placeholder once. A file
  // name that itself contains "FILE" is not searched again. "there is no FILE in MWORK" with
  // FAREA.DAT becomes "there is no FAREA.DAT in MWORK"; a reason without the placeholder comes
  // back unchanged.
  if (const std::size_t at = text.find(kFile); at != std::string::npos) {
    text.replace(at, kFile.size(), file);
  }
  return text;
}

// The host's spelling of a file below the base path, as the user typed the base path, the
// names below it apart by the host's own separator.
std::string belowBase(const std::string& basePath, std::string_view rest) {
  std::string name = basePath;
  // Either slash at the end counts as a separator, so none is doubled. An empty base path gets
  // none, since a leading separator would turn the name into one from the root.
  if (!name.empty() && name.back() != '/' && name.back() != '\\') {
    name += host::kShownPathSeparator;
  }
  // Callers write the lower names with '/', and just these are converted; separators inside the
  // typed base path stay as they are. With a backslash as the shown separator, C:\BBS becomes
  // C:\BBS\MWORK\FAREA.DAT.
  for (const char c : rest) name += c == '/' ? host::kShownPathSeparator : c;
  return name;
}

// The checks of what the copy made, where what the interpreter said of it tells why. Before the
// copy has run, the interpreter has said nothing.
bool checksTheCopy(Place location) {
  // A place not listed counts as no check of the copy, so a new check made after the copy has to
  // be added here for the interpreter's words to be shown with it. backupIsDatabase is absent
  // because it is found before the copy runs.
  switch (location) {
    case Place::backupOpen:
    case Place::backupRead:
    case Place::backupMissing:
    case Place::backupDiffers:
    case Place::backupSameFileAfterCopy:
    case Place::databaseShortAfterCopy:
      return true;
    default:
      break;
  }
  return false;
}

}  // namespace

std::string_view failureWords(FailureCode code) {
  // With no place given, the rows tied to a place cannot fit, and the code's own row supplies the
  // words.
  return failureWords(Failure{code, Place::unknown});
}

std::string_view failureWords(const Failure& failure) {
  const WordsRow* row = closestRow(failure);
  return row != nullptr ? row->words : "failure";
}

std::string failureReason(FailureCode code, std::string_view file) {
  return failureReason(Failure{code, Place::unknown}, file);
}

std::string failureReason(const Failure& failure, std::string_view file) {
  const WordsRow* row = closestRow(failure);
  return withFileNamed(row != nullptr ? row->reason : "the host refused", file);
}

// Neither code nor cause is looked at, so a new place has to be added to a group here or its
// summary line will name no file.
FailureSubject failureSubjectAt(FailureLocation location) {
  switch (location) {
    case Place::openName:
    case Place::openCreate:
    case Place::openRefused:
    case Place::readNoFile:
    case Place::readTransfer:
    case Place::writeNoFile:
    case Place::writeTransfer:
    case Place::countNoFile:
    case Place::countSize:
    case Place::blankWriteNoFile:
    case Place::blankWriteTransfer:
    case Place::fileNumberTable:
    case Place::openNameTooLong:
    case Place::areaCountRange:
    case Place::copyCommandLength:
    case Place::copyCommandSyntax:
    case Place::copyCommandControlByte:
    case Place::openHeldByAnotherRun:
    // Told of the database although it is found while checking the copy: it is FAREA.DAT that lost
    // areas.
    case Place::databaseShortAfterCopy:
    case Place::viewerDatabaseOpen:
    case Place::viewerDatabaseSize:
    case Place::viewerDatabaseRead:
    case Place::restoreHold:
    case Place::restoreNotARegularFile:
    case Place::restoreTemporary:
    case Place::restoreAccess:
    case Place::restoreWrite:
    case Place::restoreCommit:
      return FailureSubject::database;
    case Place::backupMissing:
    case Place::backupDiffers:
    case Place::backupRead:
    case Place::backupOpen:
    case Place::backupIsDatabase:
    case Place::backupSameFileAfterCopy:
    case Place::viewerBackupOpen:
    case Place::viewerBackupSize:
    case Place::viewerBackupRead:
    case Place::restoreBackupIsDatabase:
      return FailureSubject::backup;
    case Place::commandStart:
      return FailureSubject::interpreter;
    case Place::commandTailLength:
      return FailureSubject::commandLine;
    // The console places, running out of memory and the missing-record places end up here, as none
    // of them concerns a file that could be named.
    default:
      break;
  }
  return FailureSubject::nothingNamed;
}

std::string failureSubjectName(FailureCode code, FailureLocation location,
                               const FailureContext& context) {
  // This form takes no cause, so path not found is told of the MWORK directory and cannot be
  // narrowed to a link loop or a file on the path.
  return failureSubjectName(Failure{code, location}, context);
}

std::string failureSubjectName(const Failure& failure, const FailureContext& context) {
  const FailureSubject subject = failureSubjectAt(failure.location);
  // A directory that is not there; a loop or a file on the path is told of the file itself.
  const bool directoryMissing =
      failure.code == Code::pathNotFound && failure.cause == Cause::unnamed;
  switch (subject) {
    case FailureSubject::database:
    case FailureSubject::backup:
      // Without a base path a bare MWORK/FAREA.DAT would look like a path from the current
      // directory, so no name is given and the summary line leaves that part out.
      if (context.basePath.empty()) return {};
      // Naming FAREA.DAT would suggest the file is what is missing, while the path to it already
      // ends at MWORK or above.
      if (directoryMissing) return belowBase(context.basePath, "MWORK");
      return belowBase(context.basePath,
                       subject == FailureSubject::database ? "MWORK/FAREA.DAT" : "MWORK/FAREA.002");
    case FailureSubject::interpreter:
      return context.interpreter;
    case FailureSubject::commandLine:
      return "the command line";
    case FailureSubject::nothingNamed:
      break;
  }
  return {};
}

std::string failureReportText(FailureCode code, FailureLocation location) {
  std::string text = "Error " + std::to_string(static_cast<int>(code));
  // An unknown place is left out rather than printed as 0. A missing backup reads "Error 53 at
  // pgm-ctr: 402", and without the place just "Error 53".
  if (location != Place::unknown) {
    text += " at pgm-ctr: " + std::to_string(static_cast<std::uint32_t>(location));
  }
  return text;
}

std::string failureSummaryLine(std::string_view program, FailureCode code, FailureLocation location,
                               const FailureContext& context) {
  return failureSummaryLine(program, Failure{code, location}, context);
}

// The parts come in a fixed order: program, words, what COPY said, subject, numbers. For base path
// /bbs on a host that shows '/', a missing backup with a silent interpreter gives "cdmark:
// FAREA.002 is missing after the copy: /bbs/MWORK/FAREA.002 (Error 53 at pgm-ctr: 402)".
std::string failureSummaryLine(std::string_view program, const Failure& failure,
                               const FailureContext& context) {
  std::string line = std::string(program) + ": " + std::string(failureWords(failure));
  if (checksTheCopy(failure.location) && !context.interpreterSaid.empty()) {
    line += ", and COPY said \"";
    // The interpreter's output may run over several lines; escaping turns each line break into
    // "\n" and keeps the summary on one line.
    appendEscaped(line, context.interpreterSaid, context.utf8);
    line += '"';
  }
  const std::string subject = failureSubjectName(failure, context);
  if (!subject.empty()) {
    line += ": ";
    // The base path is as the user typed it and may hold control bytes, so the name is escaped
    // here, after it has been put together.
    appendEscaped(line, subject, context.utf8);
  }
  return line + " (" + failureReportText(failure.code, failure.location) + ")";
}

}  // namespace cdmark
