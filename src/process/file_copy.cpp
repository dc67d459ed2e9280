#include "process/file_copy.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "host/file_guard.h"

namespace cdmark {
namespace {

using Kind = CopyOutcome::Kind;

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

// The first `length` bytes of the source into the temporary, piece by piece, the host choosing
// how (a shared extent costs nothing). A source that grows meanwhile adds nothing; one that
// shrinks ends the copy early, and the check of the backup finds it.
CopyOutcome copyBytes(host::FileSystem& fileSystem, const host::FileGuard& source,
                      const TemporaryTarget& temporary, std::int64_t length,
                      const std::function<bool()>& broken) {
  for (host::ByteOffset at; at.bytes() < length;) {
    if (broken()) return {Kind::brokenOff, {}};
    const host::HostResult<host::CopiedRange> copied = fileSystem.copyRange(
        source.handle(), temporary.handle(), at, static_cast<std::size_t>(length - at.bytes()));
    if (!copied.ok()) return refusedBy(Kind::targetRefused, copied.error());
    if (copied.value().outOfRoom) return {Kind::diskFull, {}};
    if (copied.value().moved == 0) return {};
    at = at + copied.value().moved;
  }
  return {};
}

}  // namespace

CopyOutcome copyFile(host::FileSystem& fileSystem, std::string_view source, std::string_view target,
                     const std::function<bool()>& broken) {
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
