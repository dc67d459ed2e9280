#include "farea/late_end.h"

#include "areadb/area_file_name.h"
#include "failure/dos_error_map.h"
#include "failure/failure_codes.h"
#include "failure/failure_words.h"
#include "failure/run_end.h"
#include "host/file_guard.h"
#include "host/same_contents.h"

namespace cdmark::farea {
namespace {

int codeOf(FailureCode code) { return static_cast<int>(code); }

// The MWORK directory, built as the names of the files in it are.
Text mworkName(const Text& basePath) {
  Text name = databaseName(basePath, "");
  name.pop_back();
  return name;
}

host::FileGuard openForComparing(host::FileSystem& files, const Text& name, FailureLocation site) {
  const auto opened = files.open(name, host::OpenAccess::readOnly);
  if (!opened.ok()) {
    raiseFailure(failureForDosError(opened.error().code), site, opened.error().cause);
  }
  return {files, opened.value()};
}

// Whether FAREA.002 holds FAREA.DAT's bytes, as the check after the copy compares them.
bool backupMatches(host::FileSystem& files, const Text& basePath, host::FileGuard backup) {
  const host::FileGuard database =
      openForComparing(files, areaFileName(basePath), FailureLocation::viewerDatabaseOpen);
  const host::ContentsCompared compared =
      host::compareContents(files, database.handle(), backup.handle());
  if (!compared.read.ok()) {
    const host::DosError error = compared.read.error();
    raiseFailure(failureForDosError(error.code),
                 compared.failedInSecond ? FailureLocation::viewerBackupRead
                                         : FailureLocation::viewerDatabaseRead,
                 error.cause);
  }
  return compared.same;
}

// What stops the copy from putting a new FAREA.002 in place. A FAREA.002 that is a directory no
// copy replaces. The built-in COPY writes a new file in MWORK and renames it over FAREA.002, so
// MWORK must take new names; an outside interpreter's COPY may instead write into a FAREA.002
// the user may write, so for it only both ways shut is a refusal.
std::optional<FailureCause> copyRefusal(host::FileSystem& files, const Text& basePath,
                                        bool comspecSet) {
  const Text backupName = databaseName(basePath, kBackupFileName);
  const auto backup = files.open(backupName, host::OpenAccess::readOnly);
  if (backup.ok()) {
    files.close(backup.value());
  } else if (backup.error().cause == FailureCause::isDirectory) {
    return FailureCause::isDirectory;
  }
  const std::optional<FailureCause> mwork = mworkRefusesNewFiles(files, basePath);
  if (!mwork) return std::nullopt;
  if (comspecSet && files.checkMayChange(backupName).ok()) return std::nullopt;
  return mwork;
}

// The check after a copy that made nothing finds FAREA.002 as it is now.
std::optional<LateEnd> checkOfTheOldBackup(host::FileSystem& files, const Text& basePath,
                                           FailureCause why) {
  const auto backup =
      files.open(databaseName(basePath, kBackupFileName), host::OpenAccess::readOnly);
  if (!backup.ok()) {
    const FailureCode code = failureForDosError(backup.error().code);
    if (code == FailureCode::fileNotFound) {
      return LateEnd{LateEndReason::backupMissing, codeOf(code), false, 0, why};
    }
    return LateEnd{LateEndReason::backupUnreadable, codeOf(code), false, 0,
                   backup.error().cause != FailureCause::unnamed ? backup.error().cause : why};
  }
  if (backupMatches(files, basePath, host::FileGuard(files, backup.value()))) return std::nullopt;
  return LateEnd{LateEndReason::backupDiffers, codeOf(FailureCode::diskFull), false, 0, why};
}

// A database opened for reading only, because the user may not write it, refuses the pass's
// first write.
std::optional<LateEnd> passEnd(host::FileSystem& files, const LateEndQuestion& question,
                               bool backupReplaced) {
  if (!question.firstMarked) return std::nullopt;
  const host::HostStatus database = files.checkMayChange(areaFileName(question.basePath));
  if (database.ok()) return std::nullopt;
  return LateEnd{LateEndReason::databaseNotWritable, codeOf(FailureCode::pathFileAccessFault),
                 backupReplaced, *question.firstMarked, database.error().cause};
}

std::string whatChanged(const LateEnd& end) {
  return end.backupReplaced ? "FAREA.002 is replaced first; no area changes"
                            : "FAREA.002 is not replaced; no area changes";
}

std::string why(const LateEnd& end) {
  const std::string cause(
      failureWords(Failure{FailureCode::pathFileAccessFault, FailureLocation::unknown, end.cause}));
  switch (end.reason) {
    case LateEndReason::backupMissing:
      return "the copy cannot make FAREA.002 (" + cause + "), and there is none";
    case LateEndReason::backupUnreadable:
      return "the copy cannot replace FAREA.002, and the check cannot read it (" + cause + ")";
    case LateEndReason::backupDiffers:
      return "the copy cannot replace FAREA.002 (" + cause +
             "), and the one there does not match FAREA.DAT";
    case LateEndReason::databaseNotWritable:
      break;
  }
  return "FAREA.DAT may not be written (" + cause + ")";
}

}  // namespace

std::optional<FailureCause> mworkRefusesNewFiles(host::FileSystem& files, const Text& basePath) {
  const host::HostStatus mwork = files.checkMayChange(mworkName(basePath));
  if (mwork.ok()) return std::nullopt;
  return mwork.error().cause;
}

bool copyReplacesBackup(host::FileSystem& files, const Text& basePath, bool comspecSet) {
  return !copyRefusal(files, basePath, comspecSet);
}

std::optional<LateEnd> foreseeLateEnd(host::FileSystem& files, const LateEndQuestion& question) {
  const std::optional<FailureCause> refused =
      copyRefusal(files, question.basePath, question.comspecSet);
  if (!refused) return passEnd(files, question, true);
  if (auto end = checkOfTheOldBackup(files, question.basePath, *refused)) return end;
  return passEnd(files, question, false);
}

const char* lateEndName(LateEndReason reason) {
  switch (reason) {
    case LateEndReason::backupMissing:
      return "backupMissing";
    case LateEndReason::backupUnreadable:
      return "backupUnreadable";
    case LateEndReason::backupDiffers:
      return "backupDiffers";
    case LateEndReason::databaseNotWritable:
      break;
  }
  return "databaseNotWritable";
}

std::string describeLateEnd(const LateEnd& end) {
  const std::string status = std::to_string(end.exitStatus);
  const std::string when =
      end.area > 0 ? " at area " + std::to_string(end.area) + ", the first it would mark"
                   : " at the check after the copy";
  return "cdmark would stop with Error " + status + when + ": " + why(end) +
         ", and exit with status " + status + ". " + whatChanged(end);
}

}  // namespace cdmark::farea
