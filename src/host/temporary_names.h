#pragma once
// The names the program gives its temporary copies: "~cdmark-<pid>-<serial>.tmp", the process
// that made one part of its name, so that a later run can tell a temporary whose maker has
// ended from one still being written. The same rule on every host; only the sweep of a
// directory is the host's own.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cdmark::host {

// A process number as both hosts give them: a POSIX pid_t and a Windows DWORD fit.
using TemporaryMaker = std::uint32_t;

// The name of the `serial`th temporary that process `processId` makes.
std::string temporaryName(TemporaryMaker processId, unsigned serial);

// The wildcard that matches every temporary name (and some others, which makerOfTemporary
// refuses).
inline constexpr std::string_view kTemporaryPattern = "~cdmark-*.tmp";

// The process that made `name`, when `name` is exactly one that temporaryName gives for a
// process other than 0; nothing for every other name.
std::optional<TemporaryMaker> makerOfTemporary(std::string_view name);

}  // namespace cdmark::host
