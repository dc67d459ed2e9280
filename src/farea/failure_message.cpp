#include "farea/failure_message.h"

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

// The viewer's own places name the file and what was being done with it; any other place (a
// name that cannot be built, say) concerns the files as a whole.
Place placeOf(FailureLocation location) {
  const FailurePlace place = failurePlaceAt(location);
  if (place.doing.empty()) return {"name", "the files"};
  return {place.doing, place.subject == FailureSubject::backup ? kBackupFileName : kAreaFileName};
}

// The reasons are those of the failure table both programs share; only the backup's absence
// gets a word on where the backup comes from.
std::string reasonFor(const Failure& failure, std::string_view file) {
  std::string reason = failureReason(failure, file);
  if (failure.code == FailureCode::fileNotFound && file == kBackupFileName) {
    reason += "; cdmark makes it when it marks the board";
  }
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
