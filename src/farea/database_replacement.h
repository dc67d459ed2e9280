#pragma once
// FAREA.DAT written anew and put in place in one step: the bytes go into a temporary file in
// MWORK, which the file services sync and rename over FAREA.DAT, syncing the directory after
// it, so a stop at any moment leaves either the old database or the new one, never a mix. The
// new file gets the access rights of the one it replaces. Given up without a commit (a failure
// on the way), the temporary goes and FAREA.DAT is left as it was.

#include <cstdint>
#include <optional>
#include <span>

#include "console/text.h"
#include "host/file_system.h"

namespace cdmark::farea {

class DatabaseReplacement {
 public:
  // `model` is a handle on the FAREA.DAT to be replaced, named `databaseName`.
  DatabaseReplacement(host::FileSystem& files, const Text& databaseName, host::FileHandle model);
  DatabaseReplacement(const DatabaseReplacement&) = delete;
  DatabaseReplacement& operator=(const DatabaseReplacement&) = delete;
  ~DatabaseReplacement();

  // The next bytes of the new database. A disk that takes none of them is full (failure 61).
  void append(std::span<const std::uint8_t> bytes);
  // Puts the new database in place of the old.
  void commit();

 private:
  host::FileSystem& files_;
  Text databaseName_;
  std::optional<host::FileHandle> temporary_;
  std::int64_t written_ = 0;
};

}  // namespace cdmark::farea
