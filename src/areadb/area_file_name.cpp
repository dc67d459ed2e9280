#include "areadb/area_file_name.h"

#include "failure/run_end.h"

namespace cdmark {
namespace {

constexpr std::string_view kDatabaseDirectory = "\\MWORK\\";

}  // namespace

// The board's software upper-cases the whole name because its names have no case. Here the
// base path keeps the spelling the user typed: the host matches each name without regard to
// case, the exact spelling first, so the name reaches the same file as the upper-cased one
// would on the board's own system, and never a twin that differs from it only in case.
Text databaseName(const Text& basePath, std::string_view fileName) {
  Text name = basePath;
  name.append(kDatabaseDirectory).append(fileName);
  if (name.size() > kMaxDosPathLength) {
    raiseFailure(FailureCode::badFileName, FailureLocation::openNameTooLong);
  }
  if (name.find_first_of("*?") != Text::npos) {
    raiseFailure(FailureCode::badFileName, FailureLocation::openName);
  }
  return name;
}

}  // namespace cdmark
