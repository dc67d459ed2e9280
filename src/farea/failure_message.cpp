#include "farea/failure_message.h"

#include <cstdint>
#include <string_view>

#include "failure/failure_words.h"

namespace cdmark::farea {
namespace {

struct Place {
  const char* verb;  // what could not be done with the file
  const char* file;
};

Place placeOf(FailureLocation location) {
  switch (location) {
    case FailureLocation::viewerDatabaseOpen:
      return {"open", "FAREA.DAT"};
    case FailureLocation::viewerDatabaseSize:
      return {"measure", "FAREA.DAT"};
    case FailureLocation::viewerDatabaseRead:
      return {"read", "FAREA.DAT"};
    case FailureLocation::viewerBackupOpen:
      return {"open", "FAREA.002"};
    case FailureLocation::viewerBackupSize:
      return {"measure", "FAREA.002"};
    case FailureLocation::viewerBackupRead:
      return {"read", "FAREA.002"};
    case FailureLocation::restoreHold:
      return {"lock", "FAREA.DAT"};
    case FailureLocation::restoreBackupIsDatabase:
      return {"restore", "FAREA.002"};
    case FailureLocation::restoreNotARegularFile:
      return {"restore", "FAREA.DAT"};
    case FailureLocation::restoreTemporary:
    case FailureLocation::restoreAccess:
    case FailureLocation::restoreWrite:
      return {"write the new", "FAREA.DAT"};
    case FailureLocation::restoreCommit:
      return {"put in place the new", "FAREA.DAT"};
    default:
      break;
  }
  return {"name", "the files"};
}

// Past the lock, where a restore has a database it could change.
bool isRestoreSiteAfterTheLock(FailureLocation location) {
  const auto number = static_cast<std::uint32_t>(location);
  return number > static_cast<std::uint32_t>(FailureLocation::restoreHold) &&
         number <= static_cast<std::uint32_t>(FailureLocation::restoreCommit);
}

// What a restore that ends at `location` leaves: up to the rename, the database as it was; the
// rename done but not made durable, either database, which farea diff tells apart.
std::string_view restoreOutcome(FailureLocation location) {
  if (location == FailureLocation::restoreCommit) {
    return "; FAREA.DAT is as it was, or restored if the failure came after the rename "
           "(farea diff tells which)";
  }
  return "; nothing was restored, FAREA.DAT is as it was";
}

// The reasons are those of the failure table both programs share; the backup's absence gets a
// word on where the backup comes from, a board held by another a word on who holds it, and a
// restore what it left.
std::string reasonFor(FailureCode code, FailureLocation location, const std::string& file) {
  std::string reason = failureReason(code, file);
  if (location == FailureLocation::restoreBackupIsDatabase) {
    reason =
        "FAREA.002 is FAREA.DAT itself under another name (a hard or symbolic link), "
        "no copy of it";
  } else if (location == FailureLocation::restoreNotARegularFile) {
    reason = "FAREA.DAT or FAREA.002 is no ordinary file (a device, a pipe or a directory)";
  }
  if (code == FailureCode::fileNotFound && file == "FAREA.002") {
    reason += "; cdmark makes it when it marks the board";
  }
  if (location == FailureLocation::restoreHold && code == FailureCode::permissionDenied) {
    reason += " (a cdmark run, or the board's software, may be at it); nothing was restored";
  }
  if (isRestoreSiteAfterTheLock(location)) reason += restoreOutcome(location);
  return reason;
}

}  // namespace

std::string failureMessage(const Failure& failure, const Text& basePath) {
  const Place place = placeOf(failure.location);
  return "farea: cannot " + std::string(place.verb) + " " + place.file + " below " + basePath +
         ": " + reasonFor(failure.code, failure.location, place.file) + " (" +
         failureReportText(failure.code, failure.location) + ")";
}

}  // namespace cdmark::farea
