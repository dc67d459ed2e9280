#pragma once
// The file services on Windows. DOS names are real names here: drive letters included, both
// "\" and "/" separate, and the file system itself matches names without regard to case. Every
// open shares reading and writing with other programs (deny none); a transfer goes to its
// offset through OVERLAPPED, never through a shared file pointer; every Windows error becomes a
// DOS error through the one table.
//
// A FileHandle is an index into the handle table, never the Windows handle itself.

#include <cstdint>
#include <string>
#include <vector>

#include "host/file_system.h"

namespace cdmark::host {

class WindowsFileSystem final : public FileSystem {
 public:
  WindowsFileSystem() = default;
  // Closes every handle still open and removes every temporary never committed.
  ~WindowsFileSystem() override;
  WindowsFileSystem(const WindowsFileSystem&) = delete;
  WindowsFileSystem& operator=(const WindowsFileSystem&) = delete;

  HostResult<FileHandle> open(std::string_view dosName, OpenAccess access) override;
  HostStatus createEmpty(std::string_view dosName) override;
  HostResult<std::size_t> readAt(FileHandle file, ByteOffset at,
                                 std::span<std::uint8_t> bytes) override;
  HostResult<std::size_t> writeAt(FileHandle file, ByteOffset at,
                                  std::span<const std::uint8_t> bytes) override;
  HostResult<std::int64_t> size(FileHandle file) override;
  // Closing a temporary discards it.
  HostStatus close(FileHandle file) override;
  HostResult<FileFacts> facts(FileHandle file) override;
  // The name needs nothing more: NTFS keeps its directories in its journal, and the backup's
  // temporary is moved into place written through.
  HostStatus makeDurable(std::string_view dosName, DurableParts parts) override;
  // By the read-only attribute: a file's access list is met only when a run opens it.
  HostStatus checkMayChange(std::string_view dosName) override;
  // The hold is a lock on one byte far past any data: Windows locks are binding on every
  // handle, so a lock on the records would refuse the run's own record transfers.
  HostResult<FileHandle> openHeld(std::string_view dosName, OpenAccess access) override;
  bool replacesHeldFiles() const override;
  HostResult<FileHandle> createTemporaryBeside(std::string_view dosTarget) override;
  // Reads and writes of at most 1 MiB at a time.
  HostResult<CopiedRange> copyRange(FileHandle from, FileHandle to, ByteOffset at,
                                    std::size_t length) override;
  // The temporary gets the model's access list, so the copy is open to no more users.
  HostStatus takeAccessOf(FileHandle model, FileHandle temporary) override;
  // Flushes the temporary and moves it over the target, written through to the disk.
  // Consumes the temporary whether or not the commit succeeds: a failed commit removes it.
  HostStatus commitTemporary(FileHandle temporary, std::string_view dosTarget) override;
  void discardTemporary(FileHandle temporary) override;

 private:
  struct Entry {
    void* handle = nullptr;      // the Windows handle; null for a free slot
    std::wstring temporaryPath;  // set for a temporary
  };

  FileHandle adopt(void* handle, std::wstring temporaryPath = {});
  Entry* entryFor(FileHandle file);
  void closeEntry(Entry& entry);

  std::vector<Entry> handles_;
  unsigned temporariesMade_ = 0;
  std::vector<std::uint8_t> copyBuffer_;  // the pieces of copyRange pass through it
};

}  // namespace cdmark::host
