/*
 * Answers the host's file calls from maps in memory. An open handle stores a name and an access
 * mode, not bytes, so two handles on one name see the same contents at once. A host call starts in
 * begin, which counts and records it and looks for an injected error; its own checks follow in a
 * fixed order, and finish or succeed then closes the newest record. The set-up methods, such as
 * setFile and failCall, work on the maps and fault lists directly and are not recorded. Faults are
 * matched by call number, so they must be set before the call they are meant for.
 */
#include "fakes/fake_file_system.h"

#include <algorithm>

#include "failure/dos_errors.h"

namespace cdmark::fakes {
namespace {

using host::DosError;
using host::FileHandle;
using host::OpenAccess;

// As on DOS, handles 0 to 4 belong to the standard devices.
constexpr FileHandle kFirstHandle = 5;

// Expects a normalised name, since it looks for "\" alone. "C:\BBS\X.DAT" gives "C:\BBS", and
// "X.DAT" gives the empty name, which stands for the root.
std::string parentOf(const std::string& name) {
  const std::size_t cut = name.rfind('\\');
  return cut == std::string::npos ? std::string() : name.substr(0, cut);
}

// A readWrite handle passes both ways, because each transfer is barred only by the one mode that
// excludes it.
bool allows(OpenAccess access, FileCall transfer) {
  if (transfer == FileCall::readAt) return access != OpenAccess::writeOnly;
  return access != OpenAccess::readOnly;
}

}  // namespace

// Normalising twice gives the same name as once, so methods here may hand an already normalised
// name to another that normalises again, as openExclusive does with isHeld.
std::string FakeFileSystem::normalise(std::string_view dosName) {
  std::string name(dosName);
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == '/') c = '\\';
  }
  return name;
}

// --- The files ---------------------------------------------------------------------------

void FakeFileSystem::addDirectory(std::string_view dosName) {
  // Walks up from the name to the root and adds each level: "C:\BBS\MWORK" also adds "C:\BBS" and
  // "C:". The empty root name ends the loop and is never stored; directoryExists accepts it by
  // itself.
  for (std::string name = normalise(dosName); !name.empty(); name = parentOf(name)) {
    directories_.insert(name);
  }
}

// Replaces the contents whole, even while handles are open on the name; they read the new bytes
// from then on. Free space is neither checked nor charged.
void FakeFileSystem::setFile(std::string_view dosName, std::vector<std::uint8_t> bytes) {
  const std::string name = normalise(dosName);
  addDirectory(parentOf(name));
  files_[name] = std::move(bytes);
}

void FakeFileSystem::setFile(std::string_view dosName, std::string_view bytes) {
  setFile(dosName, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

bool FakeFileSystem::hasFile(std::string_view dosName) const {
  return files_.count(normalise(dosName)) != 0;
}

std::vector<std::uint8_t> FakeFileSystem::fileBytes(std::string_view dosName) const {
  const auto found = files_.find(normalise(dosName));
  return found == files_.end() ? std::vector<std::uint8_t>() : found->second;
}

void FakeFileSystem::removeFile(std::string_view dosName) { files_.erase(normalise(dosName)); }

// Does nothing for an unknown name, so a shrink aimed at a file already gone is harmless to the
// read it precedes.
void FakeFileSystem::resizeFile(std::string_view dosName, std::size_t size) {
  const auto found = files_.find(normalise(dosName));
  if (found != files_.end()) found->second.resize(size, 0);
}

// The names come out sorted, being the keys of a map, and include temporaries not yet committed or
// discarded.
std::vector<std::string> FakeFileSystem::fileNames() const {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : files_) names.push_back(name);
  return names;
}

// --- Faults ------------------------------------------------------------------------------

void FakeFileSystem::failCall(FileCall kind, int nth, int dosError, Repeat repeat) {
  faults_.push_back({kind, nth, dosError, repeat});
}

void FakeFileSystem::refuseOpen(OpenAccess access, int dosError, std::string_view dosName) {
  refusals_.push_back({access, dosError, normalise(dosName)});
}

void FakeFileSystem::shortWrite(int nth, std::size_t moved, Repeat repeat) {
  shortWrites_.push_back({nth, moved, repeat});
}

void FakeFileSystem::shortRead(int nth, std::size_t moved, Repeat repeat) {
  shortReads_.push_back({nth, moved, repeat});
}

// Held means held by another run or by a handle of this fake that openExclusive gave out. Plain
// opens never set holding, so they do not count.
bool FakeFileSystem::isHeld(std::string_view dosName) const {
  const std::string name = normalise(dosName);
  if (heldElsewhere_.count(name) != 0) return true;
  return std::any_of(handles_.begin(), handles_.end(), [&](const auto& open) {
    return open.second.holding && open.second.name == name;
  });
}

void FakeFileSystem::shrinkBeforeRead(int nth, std::string_view dosName, std::size_t newSize) {
  shrinks_.push_back({nth, normalise(dosName), newSize});
}

// --- What happened -----------------------------------------------------------------------

std::vector<RecordedCall> FakeFileSystem::callsOf(FileCall kind) const {
  std::vector<RecordedCall> matching;
  std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(matching),
               [kind](const RecordedCall& call) { return call.kind == kind; });
  return matching;
}

int FakeFileSystem::callCount(FileCall kind) const {
  const auto found = counts_.find(kind);
  return found == counts_.end() ? 0 : found->second;
}

// --- Helpers -----------------------------------------------------------------------------

std::optional<int> FakeFileSystem::begin(RecordedCall call) {
  const int nth = ++counts_[call.kind];
  calls_.push_back(std::move(call));
  // Shrinks are applied before faults are looked up, so the file is cut even when that same read
  // is then made to fail.
  if (current().kind == FileCall::readAt) {
    for (const Shrink& shrink : shrinks_) {
      if (shrink.nth == nth) resizeFile(shrink.name, shrink.size);
    }
  }
  // The hook may change files through setFile, removeFile and the like, which record nothing. A
  // recorded call made from it would add a newer record, and current() would then no longer be the
  // call under way.
  if (beforeCall) beforeCall(current());
  // The first matching fault in the order they were added wins. With nth 2, Repeat::once hits call
  // 2 alone and Repeat::fromThenOn hits 2, 3, 4 and on.
  for (const Fault& fault : faults_) {
    const bool hits = fault.repeat == Repeat::once ? nth == fault.nth : nth >= fault.nth;
    if (fault.kind == current().kind && hits) return fault.dosError;
  }
  return std::nullopt;
}

// Hands the error back so that a caller can mark the record and build its DosError in one
// expression.
int FakeFileSystem::finish(int dosError) {
  current().failed = true;
  current().dosError = dosError;
  return dosError;
}

void FakeFileSystem::succeed() { current().failed = false; }

// The access mode must match exactly: a refusal of readWrite stops neither a readOnly nor a
// writeOnly open. The first match wins, so a refusal for one name must be added before a general
// one to take effect.
std::optional<int> FakeFileSystem::refusalFor(const std::string& name, OpenAccess access) const {
  for (const Refusal& refusal : refusals_) {
    if (refusal.access == access && (refusal.name.empty() || refusal.name == name)) {
      return refusal.dosError;
    }
  }
  return std::nullopt;
}

bool FakeFileSystem::directoryExists(const std::string& name) const {
  return name.empty() || directories_.count(name) != 0;
}

// DOS tells a missing file (2) from a missing directory (3), and the parent decides which: an
// unknown name in the root is always a missing file.
int FakeFileSystem::missingNameError(const std::string& name) const {
  return directoryExists(parentOf(name)) ? dos_error::fileNotFound : dos_error::pathNotFound;
}

// Without a limit this is never true; with a limit of 0 it is true from the start. It must be
// asked before takeHandle, which does not check.
bool FakeFileSystem::handleLimitReached() const {
  return handleLimit_ && handles_.size() >= *handleLimit_;
}

// Gives out the lowest free number from 5 up, so a closed handle's number comes back: with 5 and 6
// open and 5 closed, the next open gets 5 again.
FileHandle FakeFileSystem::takeHandle(std::string name, OpenAccess access, bool temporary) {
  FileHandle handle = kFirstHandle;
  while (handles_.count(handle) != 0) ++handle;
  handles_[handle] = {std::move(name), access, temporary};
  return handle;
}

// How many of `length` bytes written at `offset` fit in the room left on the disk.
std::size_t FakeFileSystem::movableBytes(const std::vector<std::uint8_t>& file, std::int64_t offset,
                                         std::size_t length) {
  const auto start = static_cast<std::size_t>(offset);
  // Only growth needs room. With 10 bytes in the file and 4 free, the last end is 14: ten bytes at
  // offset 8 move 6, and ten bytes at offset 14 move none.
  if (!freeBytes_ || start + length <= file.size() + *freeBytes_) return length;
  const std::size_t lastEnd = file.size() + *freeBytes_;
  return start >= lastEnd ? 0 : lastEnd - start;
}

// --- host::FileSystem --------------------------------------------------------------------

host::HostResult<FileHandle> FakeFileSystem::open(std::string_view dosName, OpenAccess access) {
  const std::string name = normalise(dosName);
  RecordedCall call{.kind = FileCall::open, .name = std::string(dosName), .access = access};
  // An injected error comes before every check of the name, so it is reported even for a file that
  // does not exist.
  if (const auto injected = begin(std::move(call))) return DosError{finish(*injected)};
  if (directories_.count(name) != 0) {
    return DosError{finish(dos_error::accessDenied), FailureCause::isDirectory};
  }
  if (files_.count(name) == 0) return DosError{finish(missingNameError(name))};
  // Refusals come after the existence checks, so a missing file is reported as missing even when
  // its opens are refused.
  if (const auto refused = refusalFor(name, access)) return DosError{finish(*refused)};
  if (handleLimitReached()) return DosError{finish(dos_error::tooManyOpenFiles)};
  const FileHandle handle = takeHandle(name, access, false);
  // The record was made before a handle existed, so it is filled in here; a failed open keeps -1.
  current().handle = handle;
  succeed();
  return handle;
}

host::HostStatus FakeFileSystem::checkMayChange(std::string_view dosName) {
  const std::string name = normalise(dosName);
  if (const auto injected =
          begin({.kind = FileCall::checkMayChange, .name = std::string(dosName)})) {
    return DosError{finish(*injected)};
  }
  // Directories pass here, though open refuses them. No handle is taken, so the handle limit plays
  // no part.
  if (directories_.count(name) == 0 && files_.count(name) == 0) {
    return DosError{finish(missingNameError(name))};
  }
  if (const auto refused = refusalFor(name, OpenAccess::writeOnly)) {
    return DosError{finish(*refused)};
  }
  succeed();
  return host::Done{};
}

host::HostStatus FakeFileSystem::createEmpty(std::string_view dosName) {
  const std::string name = normalise(dosName);
  if (const auto injected = begin({.kind = FileCall::createEmpty, .name = std::string(dosName)})) {
    return DosError{finish(*injected)};
  }
  if (!directoryExists(parentOf(name))) return DosError{finish(dos_error::pathNotFound)};
  if (directories_.count(name) != 0) return DosError{finish(dos_error::accessDenied)};
  // No handle stays open after a creation, yet it is refused while the limit is reached.
  if (handleLimitReached()) return DosError{finish(dos_error::tooManyOpenFiles)};
  // An existing file is left as it is, as on the host: a creation never truncates.
  files_.try_emplace(name);
  succeed();
  return host::Done{};
}

host::HostResult<std::size_t> FakeFileSystem::readAt(FileHandle file, std::int64_t offset,
                                                     std::span<std::uint8_t> bytes) {
  RecordedCall call{
      .kind = FileCall::readAt, .handle = file, .offset = offset, .length = bytes.size()};
  if (const auto injected = begin(std::move(call))) return DosError{finish(*injected)};
  const auto handle = handles_.find(file);
  if (handle == handles_.end()) return DosError{finish(dos_error::invalidHandle)};
  if (!allows(handle->second.access, FileCall::readAt))
    return DosError{finish(dos_error::accessDenied)};
  // begin has already counted this read, so the count is its own number. Reads that failed took
  // numbers too.
  const int nth = callCount(FileCall::readAt);
  const std::vector<std::uint8_t>& data = files_[handle->second.name];
  const auto start = static_cast<std::size_t>(offset);
  // A read at or past the end moves 0 bytes and succeeds; one that crosses the end moves what is
  // there.
  std::size_t moved = start >= data.size() ? 0 : std::min(bytes.size(), data.size() - start);
  // Unlike faults, every matching cut applies and the smallest wins.
  for (const ShortWrite& cut : shortReads_) {
    const bool hits = cut.repeat == Repeat::once ? nth == cut.nth : nth >= cut.nth;
    if (hits) moved = std::min(moved, cut.moved);
  }
  // The start is held to the file's size, because an iterator beyond the end may not even be
  // formed, although nothing would be copied.
  std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(std::min(start, data.size())), moved,
              bytes.begin());
  current().moved = moved;
  succeed();
  return moved;
}

host::HostResult<std::size_t> FakeFileSystem::writeAt(FileHandle file, std::int64_t offset,
                                                      std::span<const std::uint8_t> bytes) {
  RecordedCall call{
      .kind = FileCall::writeAt, .handle = file, .offset = offset, .length = bytes.size()};
  if (const auto injected = begin(std::move(call))) return DosError{finish(*injected)};
  const int nth = callCount(FileCall::writeAt);
  const auto handle = handles_.find(file);
  if (handle == handles_.end()) return DosError{finish(dos_error::invalidHandle)};
  if (!allows(handle->second.access, FileCall::writeAt))
    return DosError{finish(dos_error::accessDenied)};
  std::vector<std::uint8_t>& data = files_[handle->second.name];
  // The room on the disk is applied first and the cuts can only lower it, so the growth charged
  // below never exceeds the free bytes.
  std::size_t moved = movableBytes(data, offset, bytes.size());
  for (const ShortWrite& cut : shortWrites_) {
    const bool hits = cut.repeat == Repeat::once ? nth == cut.nth : nth >= cut.nth;
    if (hits) moved = std::min(moved, cut.moved);
  }
  // A write that moves nothing must not touch the file; otherwise an offset past the end would
  // still lengthen it.
  if (moved > 0) {
    const auto start = static_cast<std::size_t>(offset);
    const std::size_t sizeBefore = data.size();
    if (data.size() < start + moved) data.resize(start + moved, 0);
    std::copy_n(bytes.begin(), moved, data.begin() + static_cast<std::ptrdiff_t>(start));
    // Growth alone is charged, including the zeros that fill a gap; overwritten bytes cost
    // nothing. Writing 6 bytes at offset 8 of a 10-byte file takes 4.
    if (freeBytes_) *freeBytes_ -= data.size() - sizeBefore;
  }
  current().moved = moved;
  succeed();
  return moved;
}

host::HostResult<std::int64_t> FakeFileSystem::size(FileHandle file) {
  if (const auto injected = begin({.kind = FileCall::size, .handle = file})) {
    return DosError{finish(*injected)};
  }
  const auto handle = handles_.find(file);
  if (handle == handles_.end()) return DosError{finish(dos_error::invalidHandle)};
  succeed();
  return static_cast<std::int64_t>(files_[handle->second.name].size());
}

host::HostStatus FakeFileSystem::close(FileHandle file) {
  // The injected error is kept aside until the handle is gone, since a failed close frees it as
  // well. For an unknown handle the injected error takes precedence over the invalid-handle one.
  const auto injected = begin({.kind = FileCall::close, .handle = file});
  const auto handle = handles_.find(file);
  if (handle == handles_.end())
    return DosError{finish(injected.value_or(dos_error::invalidHandle))};
  handles_.erase(handle);
  if (injected) return DosError{finish(*injected)};
  succeed();
  return host::Done{};
}

host::HostResult<host::FileFacts> FakeFileSystem::facts(FileHandle file) {
  if (const auto injected = begin({.kind = FileCall::facts, .handle = file})) {
    return DosError{finish(*injected)};
  }
  const auto handle = handles_.find(file);
  if (handle == handles_.end()) return DosError{finish(dos_error::invalidHandle)};
  succeed();
  const std::string& name = handle->second.name;
  // The identity is a constant and the hash of the normalised name, so two handles on one name
  // report the same pair.
  return host::FileFacts{
      {1, std::hash<std::string>()(name)}, true, static_cast<std::int64_t>(files_[name].size())};
}

host::HostResult<FileHandle> FakeFileSystem::openExclusive(std::string_view dosName) {
  const std::string name = normalise(dosName);
  RecordedCall call{.kind = FileCall::openExclusive,
                    .name = std::string(dosName),
                    .access = OpenAccess::readOnly};
  if (const auto injected = begin(std::move(call))) return DosError{finish(*injected)};
  if (files_.count(name) == 0) return DosError{finish(missingNameError(name))};
  if (isHeld(name)) return DosError{finish(dos_error::sharingViolation)};
  if (handleLimitReached()) return DosError{finish(dos_error::tooManyOpenFiles)};
  const FileHandle handle = takeHandle(name, OpenAccess::readOnly, false);
  // Set after takeHandle, which always starts a handle as not holding. Closing the handle erases
  // the entry and so ends the hold.
  handles_[handle].holding = true;
  current().handle = handle;
  succeed();
  return handle;
}

// Access rights are not modelled, so nothing is copied; only the handles are checked. The model
// may be any open handle, while the receiver must come from createTemporaryBeside.
host::HostStatus FakeFileSystem::takeAccessOf(FileHandle model, FileHandle temporary) {
  if (const auto injected = begin({.kind = FileCall::takeAccessOf, .handle = temporary})) {
    return DosError{finish(*injected)};
  }
  const auto source = handles_.find(model);
  const auto target = handles_.find(temporary);
  if (source == handles_.end() || target == handles_.end() || !target->second.temporary) {
    return DosError{finish(dos_error::invalidHandle)};
  }
  succeed();
  return host::Done{};
}

host::HostResult<host::CopiedRange> FakeFileSystem::copyRange(FileHandle from, FileHandle to,
                                                              std::int64_t offset,
                                                              std::size_t length) {
  constexpr std::size_t kPiece = 64 * 1024;
  if (const auto injected =
          begin({.kind = FileCall::copyRange, .handle = to, .offset = offset, .length = length})) {
    return DosError{finish(*injected)};
  }
  // The record must be closed before the inner read, which adds a record of its own and becomes
  // current(). A failure of the read or the write is therefore found on that inner record, while
  // the copy's own shows success.
  succeed();
  std::vector<std::uint8_t> piece(std::min(length, kPiece));
  const host::HostResult<std::size_t> read = readAt(from, offset, piece);
  if (!read.ok()) return read.error();
  // Nothing left to read ends the copy with an empty range and no write call.
  if (read.value() == 0) return host::CopiedRange{};
  const host::HostResult<std::size_t> written =
      writeAt(to, offset, std::span(piece).first(read.value()));
  if (!written.ok()) return written.error();
  // The range is out of room when the write moved less than was read, which an injected short
  // write causes just as a full disk does.
  return host::CopiedRange{written.value(), written.value() < read.value()};
}

host::HostResult<FileHandle> FakeFileSystem::createTemporaryBeside(std::string_view dosTarget) {
  const std::string target = normalise(dosTarget);
  RecordedCall call{.kind = FileCall::createTemporaryBeside, .name = std::string(dosTarget)};
  if (const auto injected = begin(std::move(call))) return DosError{finish(*injected)};
  if (!directoryExists(parentOf(target))) return DosError{finish(dos_error::pathNotFound)};
  if (handleLimitReached()) return DosError{finish(dos_error::tooManyOpenFiles)};
  std::string name = parentOf(target);
  if (!name.empty()) name += '\\';
  // The counter is never turned back, so a later temporary does not reuse the name of one already
  // committed or discarded.
  name += "~TMP" + std::to_string(++temporariesMade_) + ".$$$";
  // Looking the name up creates its empty file, so the temporary shows in fileNames from now on.
  files_[name];
  const FileHandle handle = takeHandle(name, OpenAccess::readWrite, true);
  current().handle = handle;
  succeed();
  return handle;
}

host::HostStatus FakeFileSystem::commitTemporary(FileHandle temporary, std::string_view dosTarget) {
  const std::string target = normalise(dosTarget);
  RecordedCall call{
      .kind = FileCall::commitTemporary, .name = std::string(dosTarget), .handle = temporary};
  // The error is held back until the temporary's handle and file are gone, because a failed commit
  // consumes both.
  const auto injected = begin(std::move(call));
  const auto handle = handles_.find(temporary);
  if (handle == handles_.end() || !handle->second.temporary) {
    return DosError{finish(injected.value_or(dos_error::invalidHandle))};
  }
  // Copied, not referenced: erasing the handle destroys the entry that owns the name, which is
  // still needed to find the file.
  const std::string name = handle->second.name;
  handles_.erase(handle);
  std::vector<std::uint8_t> bytes = std::move(files_[name]);
  files_.erase(name);
  if (injected) return DosError{finish(*injected)};
  // These checks also come after the temporary is consumed, so a bad target loses the new bytes
  // but leaves what stood there untouched.
  if (directories_.count(target) != 0) return DosError{finish(dos_error::accessDenied)};
  if (!directoryExists(parentOf(target))) return DosError{finish(dos_error::pathNotFound)};
  files_[target] = std::move(bytes);
  succeed();
  return host::Done{};
}

void FakeFileSystem::discardTemporary(FileHandle temporary) {
  // There is no result to carry an error, so an injected one is dropped and the discard goes
  // ahead.
  begin({.kind = FileCall::discardTemporary, .handle = temporary});
  succeed();
  const auto handle = handles_.find(temporary);
  // A plain handle is left open and its file kept, so a mistaken discard cannot delete an ordinary
  // file.
  if (handle == handles_.end() || !handle->second.temporary) return;
  files_.erase(handle->second.name);
  handles_.erase(handle);
}

}  // namespace cdmark::fakes
