#pragma once
// The file-area database file and the one shared record: open FAREA.DAT below the base path
// (creating it when missing), move whole records between the file and the shared record by
// record number, count the records, close. No routine returns a status: every refusal ends the
// run through the failure report. A routine given a record number below 1 does nothing at all.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "areadb/area_file_name.h"
#include "areadb/area_numbers.h"
#include "areadb/area_record.h"
#include "areadb/file_number_table.h"
#include "console/text.h"
#include "failure/failure_locations.h"
#include "host/file_guard.h"
#include "host/file_system.h"

namespace cdmark {

class AreaFile {
 public:
  // Where a failed record write is reported; writeBlankArea reports at its own places.
  struct WriteSites {
    FailureLocation noFile;
    FailureLocation transfer;
  };

  // `files` must outlive the AreaFile. The shared record starts as 4096 zero bytes.
  AreaFile(host::FileSystem& files, Text basePath);
  // Closes every file still open.
  ~AreaFile();
  // The AreaFile moved from keeps its base path but no shared record and no open file: an
  // accessor, a read or a write on it fails with 211.
  AreaFile(AreaFile&& other);
  AreaFile(const AreaFile&) = delete;
  AreaFile& operator=(const AreaFile&) = delete;
  AreaFile& operator=(AreaFile&&) = delete;

  // Takes the smallest free file number into areaFileNumber and opens the file under it.
  // Opening while open leaves the earlier opening open but unreachable until closeAllFiles.
  // The first opening also holds the file for this run alone until closeAllFiles; a file
  // another run holds ends the run with the sharing-violation code, and one that is no
  // ordinary file (a FIFO, a device) with 75. Only the first opening creates a missing file;
  // a later one that finds it gone ends the run with 53, nothing made.
  void openAreaFile();
  // Nothing happens when no file is open under areaFileNumber; a refused close is ignored.
  void closeAreaFile();
  // Record n into the shared record; the part past the end of the file reads as zero bytes. A
  // record the host hands over in pieces is read on until it is whole or the file ends.
  void readArea(RecordNumber n);
  // The shared record as record n; a write beyond the end makes the file longer. The flags
  // byte is written last, after every other byte: a record cut off anywhere is never flagged
  // offline with its old CD number. A write the host cuts short is continued; one that cannot
  // be finished puts back the part already written as record n was last read, so no record is
  // left half changed, then fails.
  void writeArea(RecordNumber n);
  void writeArea(RecordNumber n, WriteSites sites);
  // Records 1 to count, each handed to `look` where it lies in a block of records read at once
  // (no copy per record); what lies past the end of the file reads as zero bytes, as readArea
  // gives it, and a refused read fails where readArea's does. The shared record is left
  // holding record count, as a last readArea of it would leave it.
  void scanAreas(std::int16_t count, const std::function<void(const AreaRecord&)>& look);
  // The number of whole records; above 32767 it is returned as it is.
  std::int32_t countAreas();

  // Once no more records are written: every record written since the file was made or opened
  // is put on the disk, by one sync; nothing is done when none was written. A refused sync ends
  // the run with the code it maps to.
  void makeWrittenRecordsDurable();

  void openAndReadArea(RecordNumber n);
  // With n below 1 the file is not closed either.
  void writeAndCloseArea(RecordNumber n);
  void openReadAndCloseArea(RecordNumber n);
  void openWriteAndCloseArea(RecordNumber n);

  // Every end of the run: every file still open is closed, the unreachable ones too, and the
  // hold on the file is let go.
  void closeAllFiles();

  std::int16_t areaFileNumber() const { return areaFileNumber_; }
  std::size_t openFileCount() const { return openFiles_.openCount(); }
  // Null only in an AreaFile that has been moved from.
  AreaRecord* sharedRecord() { return record_.get(); }
  const AreaRecord* sharedRecord() const { return record_.get(); }

 private:
  const Text& checkedName();
  host::FileHandle openDatabase(const Text& name);
  void refuseAllButAnOrdinaryFile(host::FileHandle file);
  void holdForTheRun();
  host::FileHandle fileUnderNumber(FailureLocation noFile) const;
  AreaRecord& recordFor(FailureLocation noRecord);
  struct WrittenPart {
    std::size_t start = 0;  // within the record
    std::size_t length = 0;
  };
  void putBackAsRead(host::FileHandle file, RecordNumber n, WrittenPart part);

  host::FileSystem* files_;
  Text basePath_;
  // Built and checked at the first open; the base path never changes, so every open uses it.
  std::optional<Text> databaseName_;
  std::unique_ptr<AreaRecord> record_;
  // Record asReadNumber_ as the last read brought it in, before any accessor changed the shared
  // record; no record (0) when none has been read since it was made.
  std::unique_ptr<AreaRecord> asRead_;
  RecordNumber asReadNumber_{0};
  // Set by the first record write that may have moved a byte; cleared by the sync.
  bool recordsWritten_ = false;
  FileNumberTable openFiles_;
  std::int16_t areaFileNumber_ = 0;
  // A handle of its own on the database, holding it for this run; empty before the first open.
  std::optional<host::FileGuard> runHold_;
};

}  // namespace cdmark
