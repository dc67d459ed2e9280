#pragma once
// The file services the program needs. Names are DOS names as the program builds them
// (backslashes, the base path as the user typed it); the implementation maps them onto the
// host's names, every name of a run through one mapping.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "host/byte_offset.h"
#include "host/host_result.h"

namespace cdmark::host {

using FileHandle = int;

enum class OpenAccess { readWrite, writeOnly, readOnly };

// Which file a handle reaches: two handles with equal identities reach one file, whatever names
// they were opened by (a hard or symbolic link included).
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// What one copyRange moved. Fewer bytes than asked, and no room, only where `from` ended.
struct CopiedRange {
  std::size_t moved = 0;
  bool outOfRoom = false;  // the target's disk is full (or its quota, or its size limit)
};

// What makeDurable makes survive a crash.
enum class DurableParts {
  data,         // the bytes written so far, and the file's length
  dataAndName,  // those, and the file's entry in its directory (a file just made or renamed)
};

struct FileFacts {
  FileIdentity identity;
  bool regular = false;  // an ordinary file: no device, pipe or directory
  std::int64_t size = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens an existing file; others may read and write it at the same time (deny none).
  virtual HostResult<FileHandle> open(std::string_view dosName, OpenAccess access) = 0;
  // Creates an empty file (0 bytes) and closes it again. A file that appeared under the name
  // meanwhile is left as it is: a creation never truncates another program's data. A creation
  // never follows a link: a link that leads nowhere is refused (DOS 5) and nothing is made.
  virtual HostStatus createEmpty(std::string_view dosName) = 0;

  // One transfer at a byte offset; a read at or past the end moves 0 bytes. A write refused
  // for lack of room (disk full, quota, file too large) reports the bytes it moved, often 0.
  virtual HostResult<std::size_t> readAt(FileHandle file, ByteOffset at,
                                         std::span<std::uint8_t> bytes) = 0;
  virtual HostResult<std::size_t> writeAt(FileHandle file, ByteOffset at,
                                          std::span<const std::uint8_t> bytes) = 0;
  virtual HostResult<std::int64_t> size(FileHandle file) = 0;
  virtual HostStatus close(FileHandle file) = 0;
  virtual HostResult<FileFacts> facts(FileHandle file) = 0;
  // Waits until what was written to the named file, by this program or another, is on the
  // disk (fdatasync; FlushFileBuffers), so that a crash or a power cut afterwards keeps it.
  virtual HostStatus makeDurable(std::string_view dosName, DurableParts parts) = 0;
  // Whether this program may change the existing file dosName (write to it) or, for a
  // directory, make and remove names in it, as the host's permissions and mounts say. Asked
  // without opening anything for writing, so nothing is changed, nor seen by a watcher as
  // changed: a viewer foresees with it what a run will be refused.
  virtual HostStatus checkMayChange(std::string_view dosName) = 0;

  // Opens an existing file under a handle of its own (for reading, or for writing where reading
  // is refused) and holds it for this program alone until that handle is closed. Another holder
  // makes it fail at once with DOS 32 (sharing violation); it never waits. Plain opens are neither
  // refused nor blocked by it. The choice of access is made here, once for every host.
  HostResult<FileHandle> openExclusive(std::string_view dosName);
  // Opens an existing file with `access` under a handle of its own and holds it, as above.
  virtual HostResult<FileHandle> openHeld(std::string_view dosName, OpenAccess access) = 0;
  // Whether commitTemporary may rename over a file this program holds open. Where it may not
  // (Windows), no other program's handle allows it either while that handle is open: a holder
  // that closes its hold just before the commit leaves no moment in which another run could
  // begin on the old file and then see it replaced, as such a run's handles refuse the rename.
  virtual bool replacesHeldFiles() const = 0;

  // A new, empty file in the directory of dosTarget, for writing a copy that must never be
  // seen half written. commitTemporary syncs it, closes it and renames it over dosTarget
  // (created under the upper-case name when missing); discardTemporary closes and removes it.
  // A commit consumes the temporary whether it succeeds or not: a failed one removes it.
  virtual HostResult<FileHandle> createTemporaryBeside(std::string_view dosTarget) = 0;
  // Up to `length` bytes of `from` at `offset` to the same offset of the temporary `to`, the
  // quickest way the host has: a shared extent where the file system can share one (only for
  // a copy from offset 0 into an empty file), an in-kernel copy, or reads and writes. 0 bytes
  // moved means `from` ends at `offset`.
  virtual HostResult<CopiedRange> copyRange(FileHandle from, FileHandle to, ByteOffset at,
                                            std::size_t length) = 0;
  // The temporary gets the permission bits of `model`, and its owner and group where this
  // process may set them, so a copy is never open to more users than its original: where the
  // group cannot be `model`'s, the group's bits are cleared.
  virtual HostStatus takeAccessOf(FileHandle model, FileHandle temporary) = 0;
  virtual HostStatus commitTemporary(FileHandle temporary, std::string_view dosTarget) = 0;
  virtual void discardTemporary(FileHandle temporary) = 0;
};

}  // namespace cdmark::host
