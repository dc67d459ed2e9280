#include "process/file_copy.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace cdmark {
namespace {

using Kind = CopyOutcome::Kind;

constexpr std::size_t kChunkBytes = 64 * 1024;

// The source, open for reading, closed however the copy ends.
class OpenSource {
 public:
  OpenSource(host::FileSystem& fileSystem, host::FileHandle handle)
      : fileSystem_(fileSystem), handle_(handle) {}
  ~OpenSource() {
    if (handle_) fileSystem_.close(*handle_);
  }
  OpenSource(const OpenSource&) = delete;
  OpenSource& operator=(const OpenSource&) = delete;

  host::FileHandle handle() const { return *handle_; }
  host::HostStatus close() {
    const host::HostStatus closed = fileSystem_.close(*handle_);
    handle_.reset();
    return closed;
  }

 private:
  host::FileSystem& fileSystem_;
  std::optional<host::FileHandle> handle_;
};

// The temporary target, removed again unless it was put in the target's place.
class TemporaryTarget {
 public:
  TemporaryTarget(host::FileSystem& fileSystem, host::FileHandle handle)
      : fileSystem_(fileSystem), handle_(handle) {}
  ~TemporaryTarget() {
    if (handle_) fileSystem_.discardTemporary(*handle_);
  }
  TemporaryTarget(const TemporaryTarget&) = delete;
  TemporaryTarget& operator=(const TemporaryTarget&) = delete;

  host::FileHandle handle() const { return *handle_; }
  // The commit consumes the temporary whether it works or not: a failed one has already
  // closed it and cleared it away, so it is not discarded a second time.
  host::HostStatus commit(std::string_view target) {
    const host::FileHandle handle = *handle_;
    handle_.reset();
    return fileSystem_.commitTemporary(handle, target);
  }

 private:
  host::FileSystem& fileSystem_;
  std::optional<host::FileHandle> handle_;
};

CopyOutcome refusedBy(Kind kind, host::DosError error) { return {kind, error}; }

// Every byte of the source into the temporary, chunk by chunk at the same offsets.
CopyOutcome copyBytes(host::FileSystem& fileSystem, const OpenSource& source,
                      const TemporaryTarget& temporary) {
  std::vector<std::uint8_t> chunk(kChunkBytes);
  for (std::int64_t offset = 0;;) {
    const host::HostResult<std::size_t> read = fileSystem.readAt(source.handle(), offset, chunk);
    if (!read.ok()) return refusedBy(Kind::sourceRefused, read.error());
    if (read.value() == 0) return {};
    const std::span<const std::uint8_t> bytes(chunk.data(), read.value());
    const host::HostResult<std::size_t> written =
        fileSystem.writeAt(temporary.handle(), offset, bytes);
    if (!written.ok()) return refusedBy(Kind::targetRefused, written.error());
    if (written.value() < bytes.size()) return {Kind::diskFull, {}};
    offset += static_cast<std::int64_t>(bytes.size());
  }
}

}  // namespace

CopyOutcome copyFile(host::FileSystem& fileSystem, std::string_view source,
                     std::string_view target) {
  const host::HostResult<host::FileHandle> opened =
      fileSystem.open(source, host::OpenAccess::readOnly);
  if (!opened.ok()) return refusedBy(Kind::sourceRefused, opened.error());
  OpenSource input(fileSystem, opened.value());

  const host::HostResult<host::FileHandle> created = fileSystem.createTemporaryBeside(target);
  if (!created.ok()) return refusedBy(Kind::targetRefused, created.error());
  TemporaryTarget output(fileSystem, created.value());

  const CopyOutcome copied = copyBytes(fileSystem, input, output);
  if (copied.kind != Kind::copied) return copied;
  const host::HostStatus closed = input.close();
  if (!closed.ok()) return refusedBy(Kind::sourceRefused, closed.error());
  const host::HostStatus committed = output.commit(target);
  if (!committed.ok()) return refusedBy(Kind::targetRefused, committed.error());
  return {};
}

}  // namespace cdmark
