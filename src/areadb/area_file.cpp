#include "areadb/area_file.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "areadb/area_file_name.h"
#include "areadb/record_reads.h"
#include "failure/dos_error_map.h"
#include "failure/dos_errors.h"
#include "failure/run_end.h"

namespace cdmark {
namespace {

using area_layout::recordOffset;

[[noreturn]] void failForDosError(host::DosError error, FailureLocation location) {
  raiseFailure(failureForDosError(error.code), location, error.cause);
}

struct WriteEnd {
  std::size_t written = 0;
  std::optional<FailureCode> failure;  // empty when every byte went out
  FailureCause cause = FailureCause::unnamed;
};

// A host may move part of the bytes and leave the rest for another call; only an error or a
// call that moves nothing ends the write before its last byte.
WriteEnd writeAllAt(host::FileSystem& files, host::FileHandle file, std::int64_t offset,
                    std::span<const std::uint8_t> bytes) {
  WriteEnd end;
  while (end.written < bytes.size()) {
    const host::HostResult<std::size_t> moved = files.writeAt(
        file, offset + static_cast<std::int64_t>(end.written), bytes.subspan(end.written));
    if (!moved.ok()) {
      end.failure = failureForDosError(moved.error().code);
      end.cause = moved.error().cause;
      break;
    }
    if (moved.value() == 0) {
      end.failure = FailureCode::diskFull;
      break;
    }
    end.written += std::min(moved.value(), bytes.size() - end.written);
  }
  return end;
}

}  // namespace

AreaFile::AreaFile(host::FileSystem& files, Text basePath)
    : files_(&files),
      basePath_(std::move(basePath)),
      record_(std::make_unique<AreaRecord>()),
      asRead_(std::make_unique<AreaRecord>()) {}

AreaFile::~AreaFile() { closeAllFiles(); }

AreaFile::AreaFile(AreaFile&& other)
    : files_(other.files_),
      basePath_(other.basePath_),
      databaseName_(other.databaseName_),
      record_(std::move(other.record_)),
      asRead_(std::move(other.asRead_)),
      asReadNumber_(std::exchange(other.asReadNumber_, 0)),
      openFiles_(std::exchange(other.openFiles_, FileNumberTable())),
      areaFileNumber_(std::exchange(other.areaFileNumber_, 0)),
      runHold_(std::exchange(other.runHold_, std::nullopt)) {}

void AreaFile::openAreaFile() {
  const std::int16_t number = openFiles_.smallestFreeNumber();
  if (number == FileNumberTable::kNoNumber) {
    raiseFailure(FailureCode::tooManyFiles, FailureLocation::fileNumberTable);
  }
  areaFileNumber_ = number;
  const host::FileHandle file = openDatabase(checkedName());
  openFiles_.add(number, file);
  if (!runHold_) holdForTheRun();
}

// Two runs on one board would each back up what the other half marked. The first opening
// takes the database for this run alone, before anything is counted or read, and keeps it until
// every file is closed at the end; a second run is refused at once. Viewers that only read take
// no hold and are never stopped.
void AreaFile::holdForTheRun() {
  const host::HostResult<host::FileHandle> held = files_->openExclusive(checkedName());
  if (!held.ok()) {
    closeAreaFile();
    failForDosError(held.error(), FailureLocation::openHeldByAnotherRun);
  }
  runHold_.emplace(*files_, held.value());
}

const Text& AreaFile::checkedName() {
  if (!databaseName_) databaseName_ = areaFileName(basePath_);
  return *databaseName_;
}

// Read-write first; a missing file is created and opened again; any other refusal falls back
// to write-only, then read-only, and the last refusal is the one reported.
host::FileHandle AreaFile::openDatabase(const Text& name) {
  host::HostResult<host::FileHandle> opened = files_->open(name, host::OpenAccess::readWrite);
  if (!opened.ok() && opened.error().code == dos_error::fileNotFound) {
    const host::HostStatus created = files_->createEmpty(name);
    if (!created.ok()) failForDosError(created.error(), FailureLocation::openCreate);
    opened = files_->open(name, host::OpenAccess::readWrite);
  }
  if (!opened.ok()) opened = files_->open(name, host::OpenAccess::writeOnly);
  if (!opened.ok()) opened = files_->open(name, host::OpenAccess::readOnly);
  if (!opened.ok()) failForDosError(opened.error(), FailureLocation::openRefused);
  return opened.value();
}

void AreaFile::closeAreaFile() {
  const std::optional<host::FileHandle> file = openFiles_.remove(areaFileNumber_);
  // The file counts as closed whatever the host says: there is nothing left to do with it.
  if (file) files_->close(*file);
}

void AreaFile::readArea(std::int16_t n) {
  if (n < 1) return;
  const host::FileHandle file = fileUnderNumber(FailureLocation::readNoFile);
  AreaRecord& record = recordFor(FailureLocation::readNoRecord);
  // A read that fails may have filled part of the shared record: it is no copy of any record.
  asReadNumber_ = 0;
  record_reads::readRecordsAt(*files_, file, n, std::span(&record, 1),
                              FailureLocation::readTransfer);
  if (asRead_) {
    *asRead_ = record;
    asReadNumber_ = n;
  }
}

void AreaFile::writeArea(std::int16_t n) {
  writeArea(n, {FailureLocation::writeNoFile, FailureLocation::writeTransfer});
}

void AreaFile::writeArea(std::int16_t n, WriteSites sites) {
  if (n < 1) return;
  const host::FileHandle file = fileUnderNumber(sites.noFile);
  const std::span<const std::uint8_t> bytes = recordFor(FailureLocation::writeNoRecord).bytes;
  const WriteEnd end = writeAllAt(*files_, file, recordOffset(n), bytes);
  if (!end.failure) return;
  putBackAsRead(file, n, end.written);
  raiseFailure(*end.failure, sites.transfer, end.cause);
}

// A record cut off part-way would carry the new flag beside the old CD number, and a later run
// would take it for a marked area and pass it by. Only the bytes already written go back, and
// only when the copy is of this very record. A put-back that fails as well is left there: the
// write's own failure is the one the report gives.
void AreaFile::putBackAsRead(host::FileHandle file, std::int16_t n, std::size_t written) {
  if (written == 0 || !asRead_ || asReadNumber_ != n) return;
  writeAllAt(*files_, file, recordOffset(n), std::span(asRead_->bytes).first(written));
}

void AreaFile::scanAreas(std::int16_t count, const std::function<void(const AreaRecord&)>& look) {
  if (count < 1) return;
  const host::FileHandle file = fileUnderNumber(FailureLocation::readNoFile);
  AreaRecord& shared = recordFor(FailureLocation::readNoRecord);
  asReadNumber_ = 0;
  std::vector<AreaRecord> block(std::min<std::size_t>(record_reads::kRecordsPerRead, count));
  for (std::int32_t first = 1; first <= count;) {
    const std::span<AreaRecord> records = std::span(block).first(
        std::min<std::size_t>(block.size(), static_cast<std::size_t>(count - first + 1)));
    record_reads::readRecordsAt(*files_, file, first, records, FailureLocation::readTransfer);
    for (const AreaRecord& record : records) look(record);
    first += static_cast<std::int32_t>(records.size());
    if (first > count) shared = records.back();
  }
  if (asRead_) {
    *asRead_ = shared;
    asReadNumber_ = count;
  }
}

std::int32_t AreaFile::countAreas() {
  const host::FileHandle file = fileUnderNumber(FailureLocation::countNoFile);
  const host::HostResult<std::int64_t> length = files_->size(file);
  if (!length.ok()) failForDosError(length.error(), FailureLocation::countSize);
  const std::int64_t records = length.value() / static_cast<std::int64_t>(area_layout::kRecordSize);
  // Past 32 bits the count is far beyond any area count the program accepts; it stays so.
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(records, std::numeric_limits<std::int32_t>::max()));
}

void AreaFile::openAndReadArea(std::int16_t n) {
  if (n < 1) return;
  openAreaFile();
  readArea(n);
}

void AreaFile::writeAndCloseArea(std::int16_t n) {
  if (n < 1) return;
  writeArea(n);
  closeAreaFile();
}

void AreaFile::openReadAndCloseArea(std::int16_t n) {
  if (n < 1) return;
  openAreaFile();
  readArea(n);
  closeAreaFile();
}

void AreaFile::openWriteAndCloseArea(std::int16_t n) {
  if (n < 1) return;
  openAreaFile();
  writeArea(n);
  closeAreaFile();
}

void AreaFile::closeAllFiles() {
  for (const host::FileHandle file : openFiles_.removeAll()) files_->close(file);
  runHold_.reset();
}

host::FileHandle AreaFile::fileUnderNumber(FailureLocation noFile) const {
  const std::optional<host::FileHandle> file = openFiles_.find(areaFileNumber_);
  if (!file) raiseFailure(FailureCode::badFileNumber, noFile);
  return *file;
}

AreaRecord& AreaFile::recordFor(FailureLocation noRecord) {
  if (!record_) raiseFailure(FailureCode::noSharedRecord, noRecord);
  return *record_;
}

}  // namespace cdmark
