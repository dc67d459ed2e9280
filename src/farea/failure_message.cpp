#include "farea/failure_message.h"

#include <cstdint>
#include <string_view>

#include "failure/escaped_text.h"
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

bool isRestoreSite(FailureLocation location) {
  const auto number = static_cast<std::uint32_t>(location);
  return number >= static_cast<std::uint32_t>(FailureLocation::restoreHold) &&
         number <= static_cast<std::uint32_t>(FailureLocation::restoreCommit);
}

// What a restore that ends at `location` leaves: before it holds the board, nothing it could
// change; up to the rename, the database as it was; the rename done but not made durable,
// either database, which farea diff tells apart.
std::string_view restoreOutcome(FailureLocation location) {
  if (location == FailureLocation::restoreHold) return "; nothing was restored";
  if (location == FailureLocation::restoreCommit) {
    return "; FAREA.DAT is as it was, or restored if the failure came after the rename "
           "(farea diff tells which)";
  }
  return "; nothing was restored, FAREA.DAT is as it was";
}

// The reasons are those of the failure table both programs share; the backup's absence gets a
// word on where the backup comes from, and a restore what it left.
std::string reasonFor(const Failure& failure, const std::string& file) {
  std::string reason = failureReason(failure, file);
  if (failure.code == FailureCode::fileNotFound && file == "FAREA.002") {
    reason += "; cdmark makes it when it marks the board";
  }
  if (isRestoreSite(failure.location)) reason += restoreOutcome(failure.location);
  return reason;
}

}  // namespace

std::string failureMessage(const Failure& failure, const Text& basePath, bool utf8) {
  const Place place = placeOf(failure.location);
  return "farea: cannot " + std::string(place.verb) + " " + place.file + " below " +
         escaped(basePath, utf8) + ": " + reasonFor(failure, place.file) + " (" +
         failureReportText(failure.code, failure.location) + ")";
}

}  // namespace cdmark::farea
