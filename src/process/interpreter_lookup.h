#pragma once
// Finding the command interpreter: the COMSPEC variable of the environment.

#include <optional>
#include <string>
#include <vector>

#include "host/environment_names.h"

namespace cdmark {

// How the host spells variable names: POSIX tells COMSPEC from Comspec; Windows does not, and
// spells it ComSpec itself.
enum class EnvironmentNames { exactCase, caseBlind };

// How this host, the one the program was built for, spells them.
inline constexpr EnvironmentNames kHostEnvironmentNames =
    host::kEnvironmentNamesIgnoreCase ? EnvironmentNames::caseBlind : EnvironmentNames::exactCase;

// The value of COMSPEC in an environment of "NAME=value" entries ended by a null pointer, with
// the spaces right after "=" skipped. The name matches only exactly, in capitals; the first
// entry that matches counts. Nothing when it is not defined.
std::optional<std::string> comspecFromEnvironment(const char* const* environment);
// The same, from the environment as the host gives it, the name matched as the host matches
// names.
std::optional<std::string> comspecFromEnvironment(
    const std::vector<std::string>& environment,
    EnvironmentNames names = EnvironmentNames::exactCase);

}  // namespace cdmark
