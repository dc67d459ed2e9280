#include "farea/failure_message.h"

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
    default:
      break;
  }
  return {"name", "the files"};
}

// The reasons are those of the failure table both programs share; only the backup's absence
// gets a word on where the backup comes from.
std::string reasonFor(const Failure& failure, const std::string& file) {
  std::string reason = failureReason(failure, file);
  if (failure.code == FailureCode::fileNotFound && file == "FAREA.002") {
    reason += "; cdmark makes it when it marks the board";
  }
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
