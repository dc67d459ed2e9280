#include "marker/backup.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "areadb/area_file_name.h"
#include "failure/dos_error_map.h"
#include "failure/run_end.h"

namespace cdmark {
namespace {

constexpr std::size_t kExternalCommandLimit = 124;
constexpr std::string_view kInterpreterSyntax = "<>|&^\"%";
constexpr std::size_t kCompareChunk = 64 * 1024;

Text backupName(const Text& basePath) { return databaseName(basePath, "FAREA.002"); }

// Open for the comparison only; closed on every way out, the failure report's included.
class ComparedFile {
 public:
  ComparedFile(host::FileSystem& files, const Text& name) : files_(files) {
    auto opened = files.open(name, host::OpenAccess::readOnly);
    if (!opened.ok()) {
      const FailureCode code = failureForDosError(opened.error().code);
      raiseFailure(code, code == FailureCode::fileNotFound ? FailureLocation::backupMissing
                                                           : FailureLocation::backupOpen);
    }
    handle_ = opened.value();
  }
  ~ComparedFile() { files_.close(handle_); }
  ComparedFile(const ComparedFile&) = delete;
  ComparedFile& operator=(const ComparedFile&) = delete;

  host::FileHandle handle() const { return handle_; }

 private:
  host::FileSystem& files_;
  host::FileHandle handle_ = -1;
};

std::size_t readChunk(host::FileSystem& files, host::FileHandle file, std::int64_t offset,
                      std::span<std::uint8_t> chunk) {
  auto moved = files.readAt(file, offset, chunk);
  if (!moved.ok()) raiseFailure(failureForDosError(moved.error().code), FailureLocation::backupRead);
  return moved.value();
}

bool sameBytes(host::FileSystem& files, const ComparedFile& database,
               const ComparedFile& backup) {
  std::vector<std::uint8_t> ours(kCompareChunk);
  std::vector<std::uint8_t> theirs(kCompareChunk);
  for (std::int64_t offset = 0;; offset += kCompareChunk) {
    const std::size_t a = readChunk(files, database.handle(), offset, ours);
    const std::size_t b = readChunk(files, backup.handle(), offset, theirs);
    if (a != b) return false;
    if (a == 0) return true;
    if (!std::equal(ours.begin(), ours.begin() + a, theirs.begin())) return false;
  }
}

}  // namespace

Text buildCopyCommand(const Text& basePath) {
  return concat(concat(concat(concat("COPY ", basePath), "\\MWORK\\FAREA.DAT "), basePath),
                "\\MWORK\\FAREA.002");
}

void refuseUnsafeExternalCommand(const Text& copyCommand, const Text& basePath) {
  if (copyCommand.size() > kExternalCommandLimit) {
    raiseFailure(FailureCode::badFileName, FailureLocation::copyCommandLength);
  }
  if (basePath.find_first_of(kInterpreterSyntax) != Text::npos) {
    raiseFailure(FailureCode::badFileName, FailureLocation::copyCommandSyntax);
  }
}

void verifyBackup(host::FileSystem& files, const Text& basePath) {
  bool whole = false;
  {
    const ComparedFile backup(files, backupName(basePath));
    const ComparedFile database(files, areaFileName(basePath));
    whole = sameBytes(files, database, backup);
  }
  if (!whole) raiseFailure(FailureCode::diskFull, FailureLocation::backupDiffers);
}

}  // namespace cdmark
