#pragma once
// The names of the files below the base path, built the way the board's own software builds
// them: the host maps these DOS names to its own names afterwards, one mapping for every file
// a run touches (the database, the COPY's source and target, the backup check, farea).

#include <cstddef>
#include <string_view>

#include "console/text.h"

namespace cdmark {

inline constexpr std::size_t kMaxDosPathLength = 255;
inline constexpr std::string_view kAreaFileName = "FAREA.DAT";
inline constexpr std::string_view kBackupFileName = "FAREA.002";

// basePath + "\MWORK\" + fileName, the base path spelled as typed. Failure 64 when the name
// holds "*" or "?", or is longer than 255 characters: a name cut to 255 would open, or create,
// another file.
Text databaseName(const Text& basePath, std::string_view fileName);

// The file-area database itself.
inline Text areaFileName(const Text& basePath) { return databaseName(basePath, kAreaFileName); }

}  // namespace cdmark
