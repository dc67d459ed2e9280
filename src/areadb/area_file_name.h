#pragma once
// The names of the files below the base path, built the way the board's own software builds
// them: the host maps these DOS names to its own names afterwards, one mapping for every file
// a run touches (the database, the COPY's source and target, the backup check, farea).

#include <cstddef>
#include <string_view>

#include "console/text.h"
#include "failure/failure_words.h"

namespace cdmark {

inline constexpr std::size_t kMaxDosPathLength = 255;
inline constexpr std::string_view kWorkDirectoryName = "MWORK";
inline constexpr std::string_view kAreaFileName = "FAREA.DAT";
inline constexpr std::string_view kBackupFileName = "FAREA.002";

// "\MWORK\" + fileName: what follows the base path in a file's DOS name.
Text belowBasePath(std::string_view fileName);

// basePath + "\MWORK\" + fileName, the base path spelled as typed. Failure 64 when the name
// holds "*" or "?", or is longer than 255 characters: a name cut to 255 would open, or create,
// another file.
Text databaseName(const Text& basePath, std::string_view fileName);

// The file-area database itself.
inline Text areaFileName(const Text& basePath) { return databaseName(basePath, kAreaFileName); }

// The same files as messages name them for the user, below the base path as typed and apart by
// the host's own separator: "board/MWORK", "board/MWORK/FAREA.DAT", "board/MWORK/FAREA.002" on
// POSIX; none for an empty base path.
BoardFileWords boardFileWords(const Text& basePath);

}  // namespace cdmark
