#include "process/interpreter_lookup.h"

#include <cstddef>
#include <string_view>

namespace cdmark {

namespace {

constexpr std::string_view kPrefix = "COMSPEC=";

// COMSPEC's value when the entry defines it.
std::optional<std::string> comspecOf(std::string_view variable) {
  if (!variable.starts_with(kPrefix)) return std::nullopt;
  std::string_view value = variable.substr(kPrefix.size());
  const std::size_t firstKept = value.find_first_not_of(' ');
  value.remove_prefix(firstKept == std::string_view::npos ? value.size() : firstKept);
  return std::string(value);
}

}  // namespace

std::optional<std::string> comspecFromEnvironment(const char* const* environment) {
  if (environment == nullptr) return std::nullopt;
  for (const char* const* entry = environment; *entry != nullptr; ++entry) {
    if (std::optional<std::string> value = comspecOf(*entry)) return value;
  }
  return std::nullopt;
}

std::optional<std::string> comspecFromEnvironment(const std::vector<std::string>& environment) {
  for (const std::string& entry : environment) {
    if (std::optional<std::string> value = comspecOf(entry)) return value;
  }
  return std::nullopt;
}

}  // namespace cdmark
