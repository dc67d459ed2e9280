#include "farea/failure_message.h"

#include <cstdint>
#include <string_view>

#include "areadb/area_file_name.h"
#include "failure/escaped_text.h"
#include "failure/failure_words.h"

namespace cdmark::farea {
namespace {

struct Place {
  std::string_view verb;  // what could not be done with the file
  std::string_view file;
};

// farea's own places (its reads, its restore) name the file and what was being done with it;
// any other place (a name that cannot be built, say) concerns the files as a whole.
Place placeOf(FailureLocation location) {
  const FailurePlace place = failurePlaceAt(location);
  if (place.doing.empty()) return {"name", "the files"};
  return {place.doing, place.subject == FailureSubject::backup ? kBackupFileName : kAreaFileName};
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
std::string reasonFor(const Failure& failure, std::string_view file) {
  std::string reason = failureReason(failure, file);
  if (failure.code == FailureCode::fileNotFound && file == kBackupFileName) {
    reason += "; cdmark makes it when it marks the board";
  }
  if (isRestoreSite(failure.location)) reason += restoreOutcome(failure.location);
  return reason;
}

}  // namespace

std::string failureMessage(const Failure& failure, const Text& basePath, bool utf8) {
  const Place place = placeOf(failure.location);
  return "farea: cannot " + std::string(place.verb) + " " + std::string(place.file) + " below " +
         escaped(basePath, utf8) + ": " + reasonFor(failure, place.file) + " (" +
         failureReportText(failure.code, failure.location) + ")";
}

}  // namespace cdmark::farea
