#include "process/file_copy.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "host/file_guard.h"

namespace cdmark {
namespace {

using Kind = CopyOutcome::Kind;

constexpr std::size_t kChunkBytes = 64 * 1024;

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

// The target as it stands, when there is one to compare: a target that cannot be opened is
// not the source, which this program has just opened.
bool isTheSource(host::FileSystem& fileSystem, std::string_view target,
                 const host::FileIdentity& source) {
  const auto opened = fileSystem.open(target, host::OpenAccess::readOnly);
  if (!opened.ok()) return false;
  const host::FileGuard existing(fileSystem, opened.value());
  const auto facts = fileSystem.facts(existing.handle());
  return facts.ok() && facts.value().identity == source;
}

// The first `length` bytes of the source into the temporary, piece by piece at the same
// offsets. A source that grows meanwhile adds nothing; one that shrinks ends the copy early.
CopyOutcome copyBytes(host::FileSystem& fileSystem, const host::FileGuard& source,
                      const TemporaryTarget& temporary, std::int64_t length,
                      const std::function<bool()>& broken) {
  std::vector<std::uint8_t> chunk(kChunkBytes);
  for (std::int64_t offset = 0; offset < length;) {
    if (broken()) return {Kind::brokenOff, {}};
    const auto wanted =
        static_cast<std::size_t>(std::min<std::int64_t>(length - offset, kChunkBytes));
    const host::HostResult<std::size_t> read =
        fileSystem.readAt(source.handle(), offset, std::span(chunk).first(wanted));
    if (!read.ok()) return refusedBy(Kind::sourceRefused, read.error());
    if (read.value() == 0) return {};
    const std::span<const std::uint8_t> bytes(chunk.data(), std::min(read.value(), wanted));
    const host::HostResult<std::size_t> written =
        fileSystem.writeAt(temporary.handle(), offset, bytes);
    if (!written.ok()) return refusedBy(Kind::targetRefused, written.error());
    if (written.value() < bytes.size()) return {Kind::diskFull, {}};
    offset += static_cast<std::int64_t>(bytes.size());
  }
  return {};
}

}  // namespace

CopyOutcome copyFile(host::FileSystem& fileSystem, std::string_view source,
                     std::string_view target, const std::function<bool()>& broken) {
  const host::HostResult<host::FileHandle> opened =
      fileSystem.open(source, host::OpenAccess::readOnly);
  if (!opened.ok()) return refusedBy(Kind::sourceRefused, opened.error());
  host::FileGuard input(fileSystem, opened.value());
  const host::HostResult<host::FileFacts> facts = fileSystem.facts(input.handle());
  if (!facts.ok()) return refusedBy(Kind::sourceRefused, facts.error());
  if (!facts.value().regular) return {Kind::notAFile, {}};
  if (isTheSource(fileSystem, target, facts.value().identity)) return {Kind::ontoItself, {}};

  const host::HostResult<host::FileHandle> created = fileSystem.createTemporaryBeside(target);
  if (!created.ok()) return refusedBy(Kind::targetRefused, created.error());
  TemporaryTarget output(fileSystem, created.value());
  const host::HostStatus access = fileSystem.takeAccessOf(input.handle(), output.handle());
  if (!access.ok()) return refusedBy(Kind::targetRefused, access.error());

  const CopyOutcome copied = copyBytes(fileSystem, input, output, facts.value().size, broken);
  if (copied.kind != Kind::copied) return copied;
  const host::HostStatus closed = input.close();
  if (!closed.ok()) return refusedBy(Kind::sourceRefused, closed.error());
  const host::HostStatus committed = output.commit(target);
  if (!committed.ok()) return refusedBy(Kind::targetRefused, committed.error());
  return {};
}

}  // namespace cdmark
