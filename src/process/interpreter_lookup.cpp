#include "process/interpreter_lookup.h"

#include <cstddef>
#include <string_view>

namespace cdmark {

std::optional<std::string> comspecFromEnvironment(const char* const* environment) {
  constexpr std::string_view kPrefix = "COMSPEC=";
  if (environment == nullptr) return std::nullopt;
  for (const char* const* entry = environment; *entry != nullptr; ++entry) {
    const std::string_view variable(*entry);
    if (!variable.starts_with(kPrefix)) continue;
    std::string_view value = variable.substr(kPrefix.size());
    const std::size_t firstKept = value.find_first_not_of(' ');
    value.remove_prefix(firstKept == std::string_view::npos ? value.size() : firstKept);
    return std::string(value);
  }
  return std::nullopt;
}

}  // namespace cdmark
