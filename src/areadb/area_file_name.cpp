#include "areadb/area_file_name.h"

#include <utility>

#include "failure/run_end.h"

namespace cdmark {
namespace {

constexpr std::string_view kDatabaseDirectory = "\\MWORK\\";

// Only a to z: the board's names know no other letters to fold.
Text upperCaseAsciiLetters(Text name) {
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return name;
}

}  // namespace

Text databaseName(const Text& basePath, std::string_view fileName) {
  Text name = basePath;
  name.append(kDatabaseDirectory).append(fileName);
  if (name.size() > kMaxDosPathLength) {
    raiseFailure(FailureCode::badFileName, FailureLocation::openNameTooLong);
  }
  name = upperCaseAsciiLetters(std::move(name));
  if (name.find_first_of("*?") != Text::npos) {
    raiseFailure(FailureCode::badFileName, FailureLocation::openName);
  }
  return name;
}

}  // namespace cdmark
