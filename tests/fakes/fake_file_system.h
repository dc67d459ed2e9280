#pragma once
// An in-memory file system behind the host seam. Files are keyed by their DOS name (a-z
// upper-cased, "/" read as "\"), every call is recorded, and any call can be made to fail the
// way a host fails: a DOS error on the k-th call of a kind, an open refused in one access mode
// only, a write that moves only part of its bytes or none, a read that hands a record over in
// pieces, a file that shrinks between two reads, a disk that fills, a file another run holds,
// and a limit on open handles.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/file_system.h"

namespace cdmark::fakes {

enum class FileCall {
  open,
  createEmpty,
  readAt,
  writeAt,
  size,
  close,
  createTemporaryBeside,
  commitTemporary,
  discardTemporary,
  facts,
  openExclusive,
  takeAccessOf,
  copyRange,
  makeDurable,
  checkMayChange,
};

// What one call asked for and how it ended.
struct RecordedCall {
  FileCall kind = FileCall::open;
  std::string name{};            // the DOS name given (open, create, temporaries' target)
  host::FileHandle handle = -1;  // the handle given, or the handle an open handed out
  host::OpenAccess access = host::OpenAccess::readWrite;  // open only
  std::int64_t offset = 0;                                // readAt, writeAt
  std::size_t length = 0;                                 // bytes asked for by readAt, writeAt
  std::size_t moved = 0;                                  // bytes moved by readAt, writeAt
  bool failed = false;
  int dosError = 0;  // the refusal of a failed call (0 is a DOS error too)
};

enum class Repeat { once, fromThenOn };

class FakeFileSystem : public host::FileSystem {
 public:
  // --- The files ---------------------------------------------------------------------------
  // The root (a name without separators lives there) always exists; a file's directories are
  // added with it.
  void addDirectory(std::string_view dosName);
  void setFile(std::string_view dosName, std::vector<std::uint8_t> bytes);
  void setFile(std::string_view dosName, std::string_view bytes);
  bool hasFile(std::string_view dosName) const;
  // The bytes of a file; empty when there is none.
  std::vector<std::uint8_t> fileBytes(std::string_view dosName) const;
  void removeFile(std::string_view dosName);
  // The file is no ordinary one from now on (a FIFO or a device): facts() says so.
  void makeNotAFile(std::string_view dosName) { notFiles_.insert(normalise(dosName)); }
  // Cuts or extends (with zero bytes) a file in place, as another program might.
  void resizeFile(std::string_view dosName, std::size_t size);
  // Every file name held, normalised.
  std::vector<std::string> fileNames() const;
  static std::string normalise(std::string_view dosName);

  // --- Faults ------------------------------------------------------------------------------
  // The nth call of `kind` (counted from 1 over the fake's life) fails with dosError, or with
  // Repeat::fromThenOn that call and every later one. A failed close still frees its handle,
  // and a failed commit still consumes its temporary, as on the host.
  void failCall(FileCall kind, int nth, int dosError, Repeat repeat = Repeat::once);
  // Opens in `access` are refused with dosError; for one name only when dosName is given.
  void refuseOpen(host::OpenAccess access, int dosError, std::string_view dosName = {});
  // The nth write moves only `moved` bytes (0: none) and reports no error.
  void shortWrite(int nth, std::size_t moved, Repeat repeat = Repeat::once);
  // The nth read moves at most `moved` bytes and reports no error; the caller reads on.
  void shortRead(int nth, std::size_t moved, Repeat repeat = Repeat::once);
  // Another run holds the file: openExclusive on it is refused with a sharing violation.
  void holdByAnotherRun(std::string_view dosName) { heldElsewhere_.insert(normalise(dosName)); }
  bool isHeld(std::string_view dosName) const;
  // Room left on the disk: writes that would grow the files beyond it move only what fits.
  void limitFreeSpace(std::size_t bytes) { freeBytes_ = bytes; }
  // Opens, creations and temporaries beyond this many open handles fail with DOS 4.
  void limitOpenHandles(std::size_t count) { handleLimit_ = count; }
  // Before the nth read the file under dosName is cut to newSize bytes.
  void shrinkBeforeRead(int nth, std::string_view dosName, std::size_t newSize);
  // Runs before each call is carried out (after it is recorded as asked): a test can change
  // the files here the way another program would between two calls.
  std::function<void(const RecordedCall&)> beforeCall;

  // --- What happened -----------------------------------------------------------------------
  const std::vector<RecordedCall>& calls() const { return calls_; }
  std::vector<RecordedCall> callsOf(FileCall kind) const;
  int callCount(FileCall kind) const;
  std::size_t openHandleCount() const { return handles_.size(); }
  bool isOpen(host::FileHandle handle) const { return handles_.count(handle) != 0; }

  // --- host::FileSystem --------------------------------------------------------------------
  host::HostResult<host::FileHandle> open(std::string_view dosName,
                                          host::OpenAccess access) override;
  host::HostStatus createEmpty(std::string_view dosName) override;
  host::HostResult<std::size_t> readAt(host::FileHandle file, host::ByteOffset at,
                                       std::span<std::uint8_t> bytes) override;
  host::HostResult<std::size_t> writeAt(host::FileHandle file, host::ByteOffset at,
                                        std::span<const std::uint8_t> bytes) override;
  host::HostResult<std::int64_t> size(host::FileHandle file) override;
  host::HostStatus close(host::FileHandle file) override;
  // Every file is an ordinary one, its identity its name: the fake knows no links.
  host::HostResult<host::FileFacts> facts(host::FileHandle file) override;
  // Recorded with the name; a missing file is refused as open refuses it.
  host::HostStatus makeDurable(std::string_view dosName, host::DurableParts parts) override;
  // A name may be changed unless its write-only opens are refused (refuseOpen), and then with
  // that refusal.
  host::HostStatus checkMayChange(std::string_view dosName) override;
  host::HostResult<host::FileHandle> openHeld(std::string_view dosName,
                                              host::OpenAccess access) override;
  bool replacesHeldFiles() const override { return true; }
  host::HostResult<host::FileHandle> createTemporaryBeside(std::string_view dosTarget) override;
  host::HostStatus takeAccessOf(host::FileHandle model, host::FileHandle temporary) override;
  // At most 64 KiB a call, moved by one readAt and one writeAt of its own, so that every fault
  // of those two calls reaches a copy too.
  host::HostResult<host::CopiedRange> copyRange(host::FileHandle from, host::FileHandle to,
                                                host::ByteOffset at, std::size_t length) override;
  host::HostStatus commitTemporary(host::FileHandle temporary, std::string_view dosTarget) override;
  void discardTemporary(host::FileHandle temporary) override;

 private:
  struct Fault {
    FileCall kind;
    int nth;
    int dosError;
    Repeat repeat;
  };
  struct Refusal {
    host::OpenAccess access;
    int dosError;
    std::string name;  // empty: every name
  };
  struct ShortWrite {
    int nth;
    std::size_t moved;
    Repeat repeat;
  };
  struct Shrink {
    int nth;
    std::string name;
    std::size_t size;
  };
  struct OpenFile {
    std::string name;
    host::OpenAccess access;
    bool temporary;
    bool holding = false;  // opened by openExclusive
  };

  // Records the call, counts it, runs the hooks; the injected DOS error, if any.
  std::optional<int> begin(RecordedCall call);
  int finish(int dosError);
  void succeed();
  RecordedCall& current() { return calls_.back(); }
  std::optional<int> refusalFor(const std::string& name, host::OpenAccess access) const;
  int missingNameError(const std::string& name) const;
  bool directoryExists(const std::string& name) const;
  bool handleLimitReached() const;
  host::FileHandle takeHandle(std::string name, host::OpenAccess access, bool temporary);
  std::size_t movableBytes(const std::vector<std::uint8_t>& file, std::int64_t offset,
                           std::size_t length);

  std::map<std::string, std::vector<std::uint8_t>> files_;
  std::set<std::string> directories_;
  std::map<host::FileHandle, OpenFile> handles_;
  std::vector<RecordedCall> calls_;
  std::map<FileCall, int> counts_;
  std::vector<Fault> faults_;
  std::vector<Refusal> refusals_;
  std::vector<ShortWrite> shortWrites_;
  std::vector<ShortWrite> shortReads_;
  std::set<std::string> heldElsewhere_;
  std::set<std::string> notFiles_;
  std::vector<Shrink> shrinks_;
  std::optional<std::size_t> freeBytes_;
  std::optional<std::size_t> handleLimit_;
  int temporariesMade_ = 0;
};

}  // namespace cdmark::fakes
