#include "farea/restore_command.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "areadb/area_file_name.h"
#include "areadb/record_reads.h"
#include "failure/dos_error_map.h"
#include "failure/escaped_text.h"
#include "failure/exit_status.h"
#include "failure/run_end.h"
#include "farea/area_ranges.h"
#include "farea/board_file.h"
#include "farea/database_replacement.h"
#include "farea/farea_program.h"
#include "farea/pre_run_copy.h"
#include "host/file_guard.h"

namespace cdmark::farea {
namespace {

constexpr const char* kNothingRestored = "; nothing was restored";

// FAREA.DAT held for this restore alone, as a cdmark run holds it from its start to its end:
// no run can begin meanwhile, and one that has begun makes the hold fail.
host::FileGuard holdTheBoard(host::FileSystem& files, const Text& basePath) {
  const host::HostResult<host::FileHandle> held = files.openExclusive(areaFileName(basePath));
  if (!held.ok()) {
    raiseFailure(failureForDosError(held.error().code), FailureLocation::restoreHold,
                 held.error().cause);
  }
  return {files, held.value()};
}

[[noreturn]] void refuse(std::string& err, const std::string& why) {
  err += "farea: " + why + kNothingRestored + "\n";
  endProgram(exit_status::backupNotThisBoards);
}

std::string notACopy(const std::string& why) {
  return "FAREA.002 is no copy of this FAREA.DAT from before a cdmark run: " + why;
}

// Two ordinary files, and two files rather than one under two names: a restore renames over
// FAREA.DAT, which must not take a device's place, nor "put back" the database onto itself.
void checkTheFiles(BoardFile& database, BoardFile& backup) {
  const host::FileFacts now = database.facts();
  const host::FileFacts before = backup.facts();
  if (!now.regular || !before.regular) {
    raiseFailure(FailureCode::pathFileAccessFault, FailureLocation::restoreNotARegularFile);
  }
  if (now.identity == before.identity) {
    raiseFailure(FailureCode::pathFileAccessFault, FailureLocation::restoreBackupIsDatabase);
  }
}

std::string areasOf(std::int64_t count) {
  return std::to_string(count) + (count == 1 ? " area" : " areas");
}

// A run copies the whole file and changes no record's place, nor the piece after the last.
void checkTheSizes(BoardFile& database, BoardFile& backup, std::string& err) {
  if (backup.areaCount() != database.areaCount()) {
    refuse(err, notACopy("it holds " + areasOf(backup.areaCount()) + " and FAREA.DAT " +
                         areasOf(database.areaCount())));
  }
  if (backup.partialRecordBytes() != database.partialRecordBytes()) {
    refuse(err, notACopy("it ends in " + std::to_string(backup.partialRecordBytes()) +
                         " bytes after its last record and FAREA.DAT in " +
                         std::to_string(database.partialRecordBytes())));
  }
}

using ChunkVisit = std::function<void(std::int64_t first, std::span<const AreaRecord> backup,
                                      std::span<const AreaRecord> database)>;

// Both files side by side, many areas at a time, in order.
void forEachChunk(BoardFile& database, BoardFile& backup, const ChunkVisit& visit) {
  const std::int64_t areas = database.areaCount();
  const auto perChunk = static_cast<std::int64_t>(record_reads::kRecordsPerRead);
  std::vector<AreaRecord> before(static_cast<std::size_t>(std::min(areas, perChunk)));
  std::vector<AreaRecord> now(before.size());
  for (std::int64_t first = 1; first <= areas; first += perChunk) {
    const auto count = static_cast<std::size_t>(std::min(areas - first + 1, perChunk));
    backup.readAreas(RecordNumber(first), {before.data(), count});
    database.readAreas(RecordNumber(first), {now.data(), count});
    visit(first, {before.data(), count}, {now.data(), count});
  }
}

void compareChunk(PreRunCopyCheck& check, std::int64_t first, std::span<const AreaRecord> backup,
                  std::span<const AreaRecord> database) {
  for (std::size_t i = 0; i < backup.size(); ++i) {
    check.compare(first + static_cast<std::int64_t>(i), backup[i], database[i]);
  }
}

std::string foreignFieldText(const ForeignField& foreign) {
  return "area " + std::to_string(foreign.area) + " differs in " + foreign.field + " (" +
         foreign.difference + "), which a run never changes";
}

// The first look, before anything is written: a refusal leaves no trace in MWORK.
PreRunCopyCheck checkTheRecords(BoardFile& database, BoardFile& backup, bool utf8,
                                std::string& err) {
  PreRunCopyCheck check(utf8);
  forEachChunk(database, backup, [&](std::int64_t first, auto before, auto now) {
    compareChunk(check, first, before, now);
  });
  if (check.foreignField()) refuse(err, notACopy(foreignFieldText(*check.foreignField())));
  if (backup.readPartialRecord() != database.readPartialRecord()) {
    refuse(err, notACopy("the bytes after the last record differ"));
  }
  return check;
}

// The new FAREA.DAT is made of the bytes read now, each record checked again as it goes, so
// what is put in place is what was checked even if something that ignores the hold wrote to
// either file since the first look.
// The database is closed before the commit, and so is the hold where the host renames over no
// file this program holds open: a run that began after that holds the old file through handles
// that refuse the rename, so the commit fails and leaves the database as it was.
std::vector<UndoneArea> writeTheBackupBack(host::FileSystem& files, const Text& basePath,
                                           host::FileGuard& hold,
                                           std::optional<BoardFile>& openDatabase,
                                           BoardFile& backup, bool utf8, std::string& err) {
  BoardFile& database = *openDatabase;
  const auto changedMeanwhile = [&err](const std::string& why) {
    refuse(err, "FAREA.002 or FAREA.DAT changed while it was being restored: " + why);
  };
  const std::int64_t backupSize = backup.facts().size;
  DatabaseReplacement replacement(files, areaFileName(basePath), hold.handle());
  PreRunCopyCheck again(utf8);
  forEachChunk(database, backup, [&](std::int64_t first, auto before, auto now) {
    compareChunk(again, first, before, now);
    if (again.foreignField()) changedMeanwhile(foreignFieldText(*again.foreignField()));
    replacement.append({before.front().bytes.data(), before.size() * area_layout::kRecordSize});
  });
  const std::vector<std::uint8_t> partial = backup.readPartialRecord();
  if (partial != database.readPartialRecord()) {
    changedMeanwhile("the bytes after the last record differ");
  }
  replacement.append(partial);
  if (backup.facts().size != backupSize || database.facts().size != backupSize) {
    changedMeanwhile("its size changed");
  }
  openDatabase.reset();
  // The hold's handle is gone whatever the host says of its close.
  if (!files.replacesHeldFiles()) hold.close();
  replacement.commit();
  return again.undone();
}

// "area 5" or "areas 1, 4-5, 7".
std::string numberedAreas(const std::vector<std::int64_t>& numbers) {
  return (numbers.size() == 1 ? "area " : "areas ") + areaRanges(numbers);
}

// `base` is the base path as it is shown: escaped where a byte of it would act on a terminal.
void tellWhatWasDone(const std::string& base, const std::vector<UndoneArea>& undone,
                     std::string& out) {
  out += "Restored FAREA.DAT below " + base +
         " from FAREA.002: " + areasOf(static_cast<std::int64_t>(undone.size())) +
         " put back as they were before the run.\n";
  const auto takenOff = areasTakenOffByCd(undone);
  for (const auto& [cd, areas] : takenOff) {
    out += "Taken off CD " + std::to_string(cd) + ": " + numberedAreas(areas) + ".\n";
  }
  if (const std::vector<std::int64_t> others = otherUndoneAreas(undone); !others.empty()) {
    out += "Also put back in their offline flag or CD (changes a run does not make): " +
           numberedAreas(others) + ".\n";
  }
  for (const auto& [cd, areas] : takenOff) {
    out += "To mark them again: cdmark " + base + " " + std::to_string(cd) + "   (farea plan " +
           base + " " + std::to_string(cd) + " shows what it would do)\n";
  }
  out += "FAREA.002 is kept as it is.\n";
}

}  // namespace

int restoreBackup(host::FileSystem& files, const Text& basePath, bool utf8, std::string& out,
                  std::string& err) {
  host::FileGuard hold = holdTheBoard(files, basePath);
  std::optional<BoardFile> openDatabase;
  BoardFile& database = openDatabase.emplace(files, basePath, BoardFileKind::database);
  BoardFile backup(files, basePath, BoardFileKind::backup);
  checkTheFiles(database, backup);
  checkTheSizes(database, backup, err);
  if (checkTheRecords(database, backup, utf8, err).undone().empty()) {
    out += "FAREA.DAT below " + escaped(basePath, utf8) +
           " is the same as FAREA.002: there is no run to undo, and nothing was changed.\n";
    return exit_status::success;
  }
  tellWhatWasDone(escaped(basePath, utf8),
                  writeTheBackupBack(files, basePath, hold, openDatabase, backup, utf8, err), out);
  return exit_status::success;
}

}  // namespace cdmark::farea
