#pragma once
// One of a board's database files opened for reading only: FAREA.DAT, or the backup FAREA.002
// that cdmark makes before it changes a record. Nothing here creates, changes or locks a file,
// so a board can be looked at while its own software runs (restore, which writes, takes its
// lock and makes its new file elsewhere). The names are built, and mapped onto
// the host, exactly as cdmark builds and maps them. A file that cannot be opened, measured or
// read ends the run through the failure report, at the places of its kind.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "areadb/area_file_name.h"
#include "areadb/area_record.h"
#include "console/text.h"
#include "failure/failure_codes.h"
#include "failure/failure_locations.h"
#include "failure/run_end.h"
#include "host/file_guard.h"
#include "host/file_system.h"

namespace cdmark::farea {

enum class BoardFileKind { database, backup };

// "FAREA.DAT" or "FAREA.002", as messages name the file.
std::string_view fileNameOf(BoardFileKind kind);

class BoardFile {
 public:
  // `files` must outlive the BoardFile. The file must exist: a missing one is never created.
  BoardFile(host::FileSystem& files, const Text& basePath, BoardFileKind kind);
  BoardFile(const BoardFile&) = delete;
  BoardFile& operator=(const BoardFile&) = delete;

  // Whole records, as cdmark counts them: a trailing piece shorter than a record is no area.
  // Taken once, at the opening.
  std::int64_t areaCount() const { return areaCount_; }
  // The bytes after the last whole record: a partial last record, which is no area and which
  // cdmark leaves as it is.
  std::int64_t partialRecordBytes() const { return partialRecordBytes_; }

  // Areas first, first + 1, ... into `records`, one transfer for all of them. A record that lies
  // past the end of the file, which may have shrunk since it was measured, reads as zero bytes,
  // as it does for cdmark.
  void readAreas(std::int64_t first, std::span<AreaRecord> records);
  void readArea(std::int64_t n, AreaRecord& record) { readAreas(n, {&record, 1}); }

  // Every area from 1 to areaCount, in order, read many records at a time.
  void forEachArea(const std::function<void(std::int64_t n, const AreaRecord&)>& visit);

  // The bytes after the last whole record, as many as the opening measured: zero bytes where
  // the file has shrunk since.
  std::vector<std::uint8_t> readPartialRecord();
  // Which file this is, its kind and its size now.
  host::FileFacts facts();

 private:
  struct Sites {
    FailureLocation open;
    FailureLocation size;
    FailureLocation read;
  };
  static Sites sitesOf(BoardFileKind kind);

  host::FileSystem& files_;
  Sites sites_;
  host::FileGuard file_;
  std::int64_t areaCount_ = 0;
  std::int64_t partialRecordBytes_ = 0;
};

// The failure an opening of the file for reading would meet, the file closed again at once;
// nothing when it opens. For a caller that must tell a missing file from one it cannot reach
// before it reads.
std::optional<Failure> openingFailure(host::FileSystem& files, const Text& basePath,
                                      BoardFileKind kind);

// "FAREA.DAT has a partial last record (n bytes): ...", a line for a listing or a plan.
std::string partialRecordNote(std::int64_t partialRecordBytes);

// Whether FAREA.002 is FAREA.DAT itself under another name (a hard or symbolic link), as cdmark
// tells it before its copy. No FAREA.002, or one that cannot be opened, is another file.
bool backupIsTheDatabase(host::FileSystem& files, const Text& basePath);

}  // namespace cdmark::farea
