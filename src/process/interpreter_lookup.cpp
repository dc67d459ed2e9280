/*
 * Looks up COMSPEC in a list of NAME=value entries. Both lookups pass the entries in order to the
 * same matcher and stop at the first that defines it, returning its value without leading spaces,
 * or nullopt when none does.
 */
#include "process/interpreter_lookup.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace cdmark {

namespace {

constexpr std::string_view kPrefix = "COMSPEC=";

char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool namesComspec(std::string_view variable, EnvironmentNames names) {
  if (variable.size() < kPrefix.size()) return false;
  const std::string_view head = variable.substr(0, kPrefix.size());
  if (names == EnvironmentNames::exactCase) return head == kPrefix;
  // Only the entry's side is raised to capitals, so kPrefix itself must stay in capitals for
  // "ComSpec=" to match.
  return std::equal(head.begin(), head.end(), kPrefix.begin(),
                    [](char a, char b) { return asciiUpper(a) == b; });
}

// COMSPEC's value when the entry defines it.
std::optional<std::string> comspecOf(std::string_view variable, EnvironmentNames names) {
  if (!namesComspec(variable, names)) return std::nullopt;
  std::string_view value = variable.substr(kPrefix.size());
  const std::size_t firstKept = value.find_first_not_of(' ');
  // A value of nothing but spaces becomes an empty string, not nullopt, so it still counts as
  // found and ends the search.
  value.remove_prefix(firstKept == std::string_view::npos ? value.size() : firstKept);
  return std::string(value);
}

}  // namespace

// The array must end with a null pointer, which stops the loop.
std::optional<std::string> comspecFromEnvironment(const char* const* environment) {
  if (environment == nullptr) return std::nullopt;
  for (const char* const* entry = environment; *entry != nullptr; ++entry) {
    if (std::optional<std::string> value = comspecOf(*entry, EnvironmentNames::exactCase)) {
      return value;
    }
  }
  return std::nullopt;
}

std::optional<std::string> comspecFromEnvironment(const std::vector<std::string>& environment,
                                                  EnvironmentNames names) {
  for (const std::string& entry : environment) {
    if (std::optional<std::string> value = comspecOf(entry, names)) return value;
  }
  return std::nullopt;
}

}  // namespace cdmark
