/*
 * Opens, measures and reads one board file through the host's file system. The constructor opens
 * it and takes both the area count and the leftover bytes from a single size query; later reads
 * work from those numbers. A host error becomes a failure code with a place chosen by the kind of
 * file, and is thrown. Two functions are milder: openingFailure hands the failure back, and
 * backupIsTheDatabase answers false when the backup does not open.
 */
#include "farea/board_file.h"

#include <algorithm>
#include <vector>

#include "areadb/area_file_name.h"
#include "areadb/record_reads.h"
#include "failure/dos_error_map.h"
#include "failure/run_end.h"
#include "host/read_fully.h"

namespace cdmark::farea {
namespace {

using record_reads::kRecordsPerRead;

// Passes the host's cause on beside the mapped code, so the words can say more than the code
// alone.
[[noreturn]] void failWith(host::DosError error, FailureLocation location) {
  raiseFailure(failureForDosError(error.code), location, error.cause);
}

}  // namespace

std::string_view fileNameOf(BoardFileKind kind) {
  return kind == BoardFileKind::database ? kAreaFileName : kBackupFileName;
}

BoardFile::Sites BoardFile::sitesOf(BoardFileKind kind) {
  if (kind == BoardFileKind::database) {
    return {FailureLocation::viewerDatabaseOpen, FailureLocation::viewerDatabaseSize,
            FailureLocation::viewerDatabaseRead};
  }
  return {FailureLocation::viewerBackupOpen, FailureLocation::viewerBackupSize,
          FailureLocation::viewerBackupRead};
}

namespace {

// Opened here, so a failure of the opening itself leaves nothing to close.
host::FileGuard openedBoardFile(host::FileSystem& files, const Text& basePath, BoardFileKind kind,
                                FailureLocation openSite) {
  const auto opened =
      files.open(databaseName(basePath, fileNameOf(kind)), host::OpenAccess::readOnly);
  if (!opened.ok()) failWith(opened.error(), openSite);
  return {files, opened.value()};
}

}  // namespace

// sites_ is declared before file_ and so is set first; the opening uses sites_.open and would read
// an unset place if the members changed order. When the size query fails, file_ is already built,
// so its destructor still runs.
BoardFile::BoardFile(host::FileSystem& files, const Text& basePath, BoardFileKind kind)
    : files_(files),
      sites_(sitesOf(kind)),
      file_(openedBoardFile(files, basePath, kind, sites_.open)) {
  const auto length = files_.size(file_.handle());
  if (!length.ok()) failWith(length.error(), sites_.size);
  const auto recordSize = static_cast<std::int64_t>(area_layout::kRecordSize);
  // Three whole records and one further byte give 3 areas and 1 partial byte; an empty file gives
  // 0 and 0.
  areaCount_ = length.value() / recordSize;
  partialRecordBytes_ = length.value() % recordSize;
}

namespace {

host::FileIdentity identityOf(host::FileSystem& files, const host::FileGuard& file,
                              FailureLocation site) {
  const auto facts = files.facts(file.handle());
  if (!facts.ok()) failWith(facts.error(), site);
  return facts.value().identity;
}

}  // namespace

std::string partialRecordNote(std::int64_t partialRecordBytes) {
  return "FAREA.DAT has a partial last record (" + std::to_string(partialRecordBytes) +
         " bytes): it is no area, and cdmark leaves it as it is.\n";
}

bool backupIsTheDatabase(host::FileSystem& files, const Text& basePath) {
  const auto backup =
      files.open(databaseName(basePath, kBackupFileName), host::OpenAccess::readOnly);
  // Decided before the database is opened, so a missing backup does not end the run here, while a
  // database that cannot be opened does.
  if (!backup.ok()) return false;
  const host::FileGuard backupFile(files, backup.value());
  const host::FileGuard database = openedBoardFile(files, basePath, BoardFileKind::database,
                                                   FailureLocation::viewerDatabaseOpen);
  return identityOf(files, backupFile, FailureLocation::viewerBackupSize) ==
         identityOf(files, database, FailureLocation::viewerDatabaseSize);
}

std::optional<Failure> openingFailure(host::FileSystem& files, const Text& basePath,
                                      BoardFileKind kind) {
  const auto opened =
      files.open(databaseName(basePath, fileNameOf(kind)), host::OpenAccess::readOnly);
  if (!opened.ok()) {
    const FailureLocation site = kind == BoardFileKind::database
                                     ? FailureLocation::viewerDatabaseOpen
                                     : FailureLocation::viewerBackupOpen;
    return Failure{failureForDosError(opened.error().code), site, opened.error().cause};
  }
  // No guard owns this handle, so it must be closed before the return.
  files.close(opened.value());
  return std::nullopt;
}

std::vector<std::uint8_t> BoardFile::readPartialRecord() {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(partialRecordBytes_));
  // Area areaCount_ + 1 would start right after the last whole record, which is where the partial
  // one lies.
  const auto read =
      host::readFullyAt(files_, file_.handle(), area_layout::recordOffset(areaCount_ + 1), bytes);
  if (!read.ok()) failWith(read.error(), sites_.read);
  // Clears whatever the read did not fill: with 10 bytes expected and 4 read, the last 6 become
  // zero. The min keeps the start of the fill inside the vector.
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(std::min(read.value(), bytes.size())),
            bytes.end(), std::uint8_t{0});
  return bytes;
}

// Asks the host anew at each call, so the size may differ from the one areaCount_ was taken from.
host::FileFacts BoardFile::facts() {
  const auto facts = files_.facts(file_.handle());
  if (!facts.ok()) failWith(facts.error(), sites_.size);
  return facts.value();
}

void BoardFile::readAreas(std::int64_t first, std::span<AreaRecord> records) {
  record_reads::readRecordsAt(files_, file_.handle(), first, records, sites_.read);
}

void BoardFile::forEachArea(const std::function<void(std::int64_t, const AreaRecord&)>& visit) {
  // Holds no more records than the board has; with no areas it is empty and the loop below does
  // not run.
  std::vector<AreaRecord> chunk(
      static_cast<std::size_t>(std::min<std::int64_t>(areaCount_, kRecordsPerRead)));
  for (std::int64_t first = 1; first <= areaCount_; first += kRecordsPerRead) {
    const auto count =
        static_cast<std::size_t>(std::min<std::int64_t>(areaCount_ - first + 1, kRecordsPerRead));
    const std::span<AreaRecord> records(chunk.data(), count);
    readAreas(first, records);
    // Each record passed lies in the chunk, which the next read overwrites, so a visitor must copy
    // what it wants to keep.
    for (std::size_t i = 0; i < count; ++i) visit(first + static_cast<std::int64_t>(i), records[i]);
  }
}

}  // namespace cdmark::farea
