#include "areadb/area_file_name.h"

#include "failure/run_end.h"
#include "host/host_words.h"

namespace cdmark {
namespace {

constexpr char kDosSeparator = '\\';
constexpr char kShownSeparator = host::kShownPathSeparator;

// A base path that ends in a separator of its own ("/" or "\\") gets no second one.
std::string shownBelow(const Text& basePath, std::string_view rest) {
  std::string name = basePath;
  if (!name.empty() && name.back() != '/' && name.back() != kDosSeparator) {
    name += kShownSeparator;
  }
  return name.append(rest);
}

}  // namespace

Text belowBasePath(std::string_view fileName) {
  Text rest(1, kDosSeparator);
  rest.append(kWorkDirectoryName).append(1, kDosSeparator).append(fileName);
  return rest;
}

BoardFileWords boardFileWords(const Text& basePath) {
  // An empty base path names nothing a user could look for.
  if (basePath.empty()) return {};
  const std::string directory(kWorkDirectoryName);
  return {shownBelow(basePath, directory),
          shownBelow(basePath, directory + kShownSeparator + std::string(kAreaFileName)),
          shownBelow(basePath, directory + kShownSeparator + std::string(kBackupFileName))};
}

// The board's software upper-cases the whole name because its names have no case. Here the
// base path keeps the spelling the user typed: the host matches each name without regard to
// case, the exact spelling first, so the name reaches the same file as the upper-cased one
// would on the board's own system, and never a twin that differs from it only in case.
Text databaseName(const Text& basePath, std::string_view fileName) {
  Text name = basePath;
  name.append(belowBasePath(fileName));
  if (name.size() > kMaxDosPathLength) {
    raiseFailure(FailureCode::badFileName, FailureLocation::openNameTooLong);
  }
  if (name.find_first_of("*?") != Text::npos) {
    raiseFailure(FailureCode::badFileName, FailureLocation::openName);
  }
  return name;
}

}  // namespace cdmark
