#pragma once
// The names of the files below the base path, built the way the board's own software builds
// them: the host maps these DOS names to its own names afterwards.

#include <cstddef>
#include <string_view>

#include "console/text.h"

namespace cdmark {

inline constexpr std::size_t kMaxDosPathLength = 255;
inline constexpr std::string_view kAreaFileName = "FAREA.DAT";

// basePath + "\MWORK\" + fileName with a-z upper-cased. Failure 64 when the name holds "*" or
// "?", or is longer than 255 characters: a name cut to 255 would open, or create, another file.
Text databaseName(const Text& basePath, std::string_view fileName);

// The file-area database itself.
inline Text areaFileName(const Text& basePath) { return databaseName(basePath, kAreaFileName); }

}  // namespace cdmark
