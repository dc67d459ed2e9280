#pragma once
// The file services on a POSIX host. DOS names are mapped as HostNames says; every host error
// becomes a DOS error through the one errno table; a record moves with one pread or pwrite.
// Opens share deny-none by nature; only openHeld's own descriptor takes a lock (flock).

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/file_system.h"
#include "host/posix/host_names.h"
#include "host/posix/posix_range_copy.h"

namespace cdmark::host {

class PosixFileSystem final : public FileSystem {
 public:
  PosixFileSystem() = default;
  // Closes every handle still open and removes every temporary never committed.
  ~PosixFileSystem() override;
  PosixFileSystem(const PosixFileSystem&) = delete;
  PosixFileSystem& operator=(const PosixFileSystem&) = delete;

  HostResult<FileHandle> open(std::string_view dosName, OpenAccess access) override;
  // A file that appeared meanwhile is left as it is: creating never truncates.
  HostStatus createEmpty(std::string_view dosName) override;
  HostResult<std::size_t> readAt(FileHandle file, ByteOffset at,
                                 std::span<std::uint8_t> bytes) override;
  HostResult<std::size_t> writeAt(FileHandle file, ByteOffset at,
                                  std::span<const std::uint8_t> bytes) override;
  HostResult<std::int64_t> size(FileHandle file) override;
  HostResult<FileFacts> facts(FileHandle file) override;
  // A file system that cannot sync a file or a directory (EINVAL) has nothing to make durable.
  HostStatus makeDurable(std::string_view dosName, DurableParts parts) override;
  // By the effective user's rights (faccessat with AT_EACCESS); a directory must be searchable
  // as well as writable.
  HostStatus checkMayChange(std::string_view dosName) override;
  HostResult<FileHandle> openHeld(std::string_view dosName, OpenAccess access) override;
  // A rename replaces the name; descriptors open on the old file keep it.
  bool replacesHeldFiles() const override { return true; }
  HostStatus takeAccessOf(FileHandle model, FileHandle temporary) override;
  HostResult<CopiedRange> copyRange(FileHandle from, FileHandle to, ByteOffset at,
                                    std::size_t length) override;
  // Closing a temporary discards it.
  HostStatus close(FileHandle file) override;
  HostResult<FileHandle> createTemporaryBeside(std::string_view dosTarget) override;
  // Consumes the temporary whether or not the commit succeeds: a failed commit removes it.
  HostStatus commitTemporary(FileHandle temporary, std::string_view dosTarget) override;
  void discardTemporary(FileHandle temporary) override;

 private:
  enum class HandleUse : std::uint8_t { none, record, temporary };
  struct Temporary {
    std::string path;  // empty while the file has no name
    std::string directory;
  };

  // `path`, when known, is remembered as an ordinary file's when the file is one.
  HostResult<FileHandle> adopt(int file, int flags, const std::string* path);
  HostStatus keptAsFound(std::string_view dosName, const std::string& path);
  void track(FileHandle file, HandleUse use);
  bool holds(FileHandle file) const;
  bool holdsTemporary(FileHandle file) const;
  void release(FileHandle file);
  HostStatus replaceTarget(const Temporary& temporary, std::string_view dosTarget);
  template <typename Make>
  HostResult<FileHandle> withFreshName(const std::string& directory, Make make);
  HostStatus nameTemporary(FileHandle temporary, Temporary& taken);

  HostNames names_;
  PosixRangeCopy rangeCopy_;
  std::vector<HandleUse> handles_;  // indexed by descriptor
  std::unordered_map<FileHandle, Temporary> temporaries_;
  // Paths opened this run and found to be ordinary files.
  std::unordered_set<std::string> ordinaryFiles_;
  unsigned temporariesMade_ = 0;
};

}  // namespace cdmark::host
