#include "farea/board_file.h"

#include <algorithm>
#include <vector>

#include "areadb/area_file_name.h"
#include "failure/dos_error_map.h"
#include "failure/run_end.h"

namespace cdmark::farea {
namespace {

// 256 KiB per transfer: few enough calls that reading costs what the bytes cost, and a buffer
// small enough to stay in the cache while its records are looked at.
constexpr std::size_t kRecordsPerTransfer = 64;

static_assert(sizeof(AreaRecord) == area_layout::kRecordSize,
              "records are read straight into an array of AreaRecord");

[[noreturn]] void failWith(host::DosError error, FailureLocation location) {
  raiseFailure(failureForDosError(error.code), location);
}

std::int64_t recordOffset(std::int64_t n) {
  return (n - 1) * static_cast<std::int64_t>(area_layout::kRecordSize);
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

BoardFile::BoardFile(host::FileSystem& files, const Text& basePath, BoardFileKind kind)
    : files_(files), sites_(sitesOf(kind)) {
  const Text name = databaseName(basePath, fileNameOf(kind));
  const auto opened = files_.open(name, host::OpenAccess::readOnly);
  if (!opened.ok()) failWith(opened.error(), sites_.open);
  handle_ = opened.value();
  const auto length = files_.size(handle_);
  if (!length.ok()) {
    files_.close(handle_);
    failWith(length.error(), sites_.size);
  }
  areaCount_ = length.value() / static_cast<std::int64_t>(area_layout::kRecordSize);
}

BoardFile::~BoardFile() { files_.close(handle_); }

void BoardFile::readAreas(std::int64_t first, std::span<AreaRecord> records) {
  if (records.empty()) return;
  const std::span<std::uint8_t> bytes(records.front().bytes.data(),
                                      records.size() * area_layout::kRecordSize);
  std::size_t filled = 0;
  // A transfer may move less than asked for; only one that moves nothing marks the end.
  while (filled < bytes.size()) {
    const auto moved = files_.readAt(
        handle_, recordOffset(first) + static_cast<std::int64_t>(filled), bytes.subspan(filled));
    if (!moved.ok()) failWith(moved.error(), sites_.read);
    if (moved.value() == 0) break;
    filled += moved.value();
  }
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(filled), bytes.end(), std::uint8_t{0});
}

void BoardFile::forEachArea(const std::function<void(std::int64_t, const AreaRecord&)>& visit) {
  std::vector<AreaRecord> chunk(
      static_cast<std::size_t>(std::min<std::int64_t>(areaCount_, kRecordsPerTransfer)));
  for (std::int64_t first = 1; first <= areaCount_; first += kRecordsPerTransfer) {
    const auto count = static_cast<std::size_t>(
        std::min<std::int64_t>(areaCount_ - first + 1, kRecordsPerTransfer));
    const std::span<AreaRecord> records(chunk.data(), count);
    readAreas(first, records);
    for (std::size_t i = 0; i < count; ++i) visit(first + static_cast<std::int64_t>(i), records[i]);
  }
}

}  // namespace cdmark::farea
