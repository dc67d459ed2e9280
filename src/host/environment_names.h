#pragma once
// Whether this host's environment variable names ignore case (Windows: ComSpec is COMSPEC).

namespace cdmark::host {

#ifdef _WIN32
inline constexpr bool kEnvironmentNamesIgnoreCase = true;
#else
inline constexpr bool kEnvironmentNamesIgnoreCase = false;
#endif

}  // namespace cdmark::host
