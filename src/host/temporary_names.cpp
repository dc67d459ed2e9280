#include "host/temporary_names.h"

#include <charconv>
#include <system_error>

namespace cdmark::host {
namespace {

constexpr std::string_view kStem = "~cdmark-";
constexpr std::string_view kSuffix = ".tmp";

// The number that fills all of `digits`; nothing for an empty, signed, overflowing or
// otherwise partial one.
template <typename Number>
std::optional<Number> wholeNumber(std::string_view digits) {
  Number number{};
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
    return std::nullopt;
  }
  return number;
}

}  // namespace

std::string temporaryName(TemporaryMaker processId, unsigned serial) {
  return std::string(kStem) + std::to_string(processId) + "-" + std::to_string(serial) +
         std::string(kSuffix);
}

// Read back and then written again: a name is this program's only when writing its numbers
// gives the very same name (no leading zeros, no sign, nothing around them).
std::optional<TemporaryMaker> makerOfTemporary(std::string_view name) {
  if (!name.starts_with(kStem) || !name.ends_with(kSuffix)) return std::nullopt;
  const std::string_view middle =
      name.substr(kStem.size(), name.size() - kStem.size() - kSuffix.size());
  const std::size_t dash = middle.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const std::optional<TemporaryMaker> processId =
      wholeNumber<TemporaryMaker>(middle.substr(0, dash));
  const std::optional<unsigned> serial = wholeNumber<unsigned>(middle.substr(dash + 1));
  if (!processId || !serial || *processId == 0) return std::nullopt;
  if (temporaryName(*processId, *serial) != name) return std::nullopt;
  return processId;
}

}  // namespace cdmark::host
