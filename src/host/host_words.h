#pragma once
// How this host's users spell what the program's words speak of: the separator shown between
// the names of a path.

namespace cdmark::host {

#ifdef _WIN32
inline constexpr char kShownPathSeparator = '\\';
#else
inline constexpr char kShownPathSeparator = '/';
#endif

}  // namespace cdmark::host
