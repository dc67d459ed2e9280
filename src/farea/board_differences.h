#pragma once
// What differs between FAREA.DAT as it is now and its backup FAREA.002: the areas both hold that
// changed, each with its field changes in record order, and the areas that one file holds and
// the other does not.

#include <cstdint>
#include <vector>

#include "console/text.h"
#include "farea/board_file.h"
#include "farea/record_changes.h"

namespace cdmark::farea {

struct ChangedArea {
  std::int64_t number;
  Text text1;  // as it reads now
  std::vector<FieldChange> changes;
};

struct BoardDifferences {
  std::int64_t databaseAreas = 0;
  std::int64_t backupAreas = 0;
  std::vector<ChangedArea> changed;
  std::vector<std::int64_t> onlyInDatabase;
  std::vector<std::int64_t> onlyInBackup;

  bool any() const { return !changed.empty() || !onlyInDatabase.empty() || !onlyInBackup.empty(); }
};

// Both files are read once, side by side, many records at a time.
BoardDifferences differencesOf(BoardFile& database, BoardFile& backup);

}  // namespace cdmark::farea
