/*
 * Compares two board files by area number. Areas up to the smaller count are read in matching
 * blocks and compared record by record, and the numbers beyond it are listed for the longer file.
 * Area n is thus compared with area n alone, so a record that moved shows as changes.
 */
#include "farea/board_differences.h"

#include <algorithm>

#include "areadb/area_fields.h"

namespace cdmark::farea {
namespace {

constexpr std::size_t kAreasPerComparison = 64;

void compareCommonAreas(BoardFile& database, BoardFile& backup, BoardDifferences& differences) {
  const std::int64_t common = std::min(differences.databaseAreas, differences.backupAreas);
  std::vector<AreaRecord> now(kAreasPerComparison);
  std::vector<AreaRecord> before(kAreasPerComparison);
  for (std::int64_t first = 1; first <= common; first += kAreasPerComparison) {
    // The last block may be short: with 130 common areas the blocks hold 64, 64 and 2.
    const auto count =
        static_cast<std::size_t>(std::min<std::int64_t>(common - first + 1, kAreasPerComparison));
    database.readAreas(RecordNumber(first), {now.data(), count});
    backup.readAreas(RecordNumber(first), {before.data(), count});
    for (std::size_t i = 0; i < count; ++i) {
      // The backup's record goes first, as the old side of each change.
      std::vector<FieldChange> changes = fieldChanges(before[i], now[i]);
      if (changes.empty()) continue;
      differences.changed.push_back({first + static_cast<std::int64_t>(i),
                                     record_fields::getText1(now[i]), std::move(changes)});
    }
  }
}

}  // namespace

BoardDifferences differencesOf(BoardFile& database, BoardFile& backup) {
  BoardDifferences differences;
  differences.databaseAreas = database.areaCount();
  differences.backupAreas = backup.areaCount();
  compareCommonAreas(database, backup, differences);
  // At most one of these two loops runs; with equal counts neither does.
  for (std::int64_t n = differences.backupAreas + 1; n <= differences.databaseAreas; ++n) {
    differences.onlyInDatabase.push_back(n);
  }
  for (std::int64_t n = differences.databaseAreas + 1; n <= differences.backupAreas; ++n) {
    differences.onlyInBackup.push_back(n);
  }
  return differences;
}

}  // namespace cdmark::farea
