#include "host/posix/posix_file_system.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "failure/dos_errors.h"
#include "host/make_file_system.h"
#include "host/posix/errno_to_dos.h"
#include "host/posix/stale_temporaries.h"
#include "host/temporary_names.h"

namespace cdmark::host {
namespace {

// New files get every permission the user's umask leaves, as any other program's files.
constexpr mode_t kNewFileMode = 0666;
// What a copy takes of its original's mode: read, write and run for owner, group and others;
// never set-user or set-group on run.
constexpr mode_t kPermissionBits = 0777;
// Names taken by other programs' temporaries are skipped; this many in a row is no accident.
constexpr int kTemporaryNameTries = 100;
// Where this process's descriptors can be named, to give a nameless file a name.
constexpr const char* kOwnDescriptors = "/proc/self/fd";

// A signal that arrives during a call interrupts it without failing it.
template <typename Call>
auto retryingInterrupts(Call call) {
  auto result = call();
  while (result == -1 && errno == EINTR) result = call();
  return result;
}

int openFile(const std::string& path, int flags, mode_t mode = 0) {
  return retryingInterrupts([&] { return ::open(path.c_str(), flags, mode); });
}

int flagsFor(OpenAccess access) {
  constexpr int kAlways = O_CLOEXEC | O_NOCTTY;
  switch (access) {
    case OpenAccess::readWrite:
      return O_RDWR | kAlways;
    case OpenAccess::writeOnly:
      return O_WRONLY | kAlways;
    case OpenAccess::readOnly:
      break;
  }
  return O_RDONLY | kAlways;
}

bool isDirectory(int file) {
  struct stat status {};
  return ::fstat(file, &status) == 0 && S_ISDIR(status.st_mode);
}

// Makes a rename in `directory` survive a crash. A file system that cannot sync a directory
// says EINVAL and has nothing to make durable.
HostStatus syncDirectory(const std::string& directory) {
  const int file =
      openFile(directory.empty() ? "." : directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (file < 0) return dosErrorForErrno(errno, ErrnoPlace::directory);
  const int synced = retryingInterrupts([&] { return ::fsync(file); });
  const int error = errno;
  ::close(file);
  if (synced != 0 && error != EINVAL) return dosErrorForErrno(error, ErrnoPlace::openHandle);
  return Done{};
}

}  // namespace

std::unique_ptr<FileSystem> makeFileSystem() { return std::make_unique<PosixFileSystem>(); }

PosixFileSystem::~PosixFileSystem() {
  for (std::size_t file = 0; file < handles_.size(); ++file) {
    if (handles_[file] == HandleUse::temporary) {
      discardTemporary(static_cast<FileHandle>(file));
    } else if (handles_[file] == HandleUse::record) {
      ::close(static_cast<FileHandle>(file));
    }
  }
}

// The remembered or literal spelling is tried first, so a name found once costs one open from
// then on; only when that path is missing is the name matched again entry by entry.
HostResult<FileHandle> PosixFileSystem::open(std::string_view dosName, OpenAccess access) {
  const int flags = flagsFor(access);
  const std::string* remembered = names_.remembered(dosName);
  std::string literal;
  if (remembered == nullptr) {
    HostResult<std::string> spelled = HostNames::literalPath(dosName);
    if (!spelled.ok()) return spelled.error();
    literal = spelled.value();
  }
  const int file = openFile(remembered != nullptr ? *remembered : literal, flags);
  if (file < 0 && (errno == ENOENT || errno == ENOTDIR)) {
    names_.forget(dosName);
    return openResolved(dosName, flags);
  }
  if (file < 0) return dosErrorForErrno(errno, ErrnoPlace::lastName);
  if (remembered == nullptr) names_.remember(dosName, literal);
  return adopt(file, flags);
}

HostResult<FileHandle> PosixFileSystem::openResolved(std::string_view dosName, int flags) {
  const HostResult<std::string> path = names_.resolveExisting(dosName);
  if (!path.ok()) return path.error();
  const int file = openFile(path.value(), flags);
  if (file < 0) return dosErrorForErrno(errno, ErrnoPlace::lastName);
  names_.remember(dosName, path.value());
  return adopt(file, flags);
}

// POSIX opens a directory for reading; DOS refuses a directory in every access mode.
HostResult<FileHandle> PosixFileSystem::adopt(int file, int flags) {
  if ((flags & O_ACCMODE) == O_RDONLY && isDirectory(file)) {
    ::close(file);
    return dosErrorForErrno(EISDIR, ErrnoPlace::lastName);
  }
  track(file, HandleUse::record);
  return file;
}

HostStatus PosixFileSystem::createEmpty(std::string_view dosName) {
  const HostResult<HostNames::PlaceInDirectory> place = names_.resolveDirectoryOf(dosName);
  if (!place.ok()) return place.error();
  const HostResult<std::string> path = HostNames::pathForWriting(place.value());
  if (!path.ok()) return path.error();
  // O_EXCL: a name taken meanwhile, or a link wherever it leads, is never followed or truncated.
  const int file = openFile(
      path.value(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, kNewFileMode);
  if (file < 0 && errno == EEXIST) return keptAsFound(dosName, path.value());
  // A creation that finds no directory lost one on the way.
  if (file < 0) return dosErrorForErrno(errno, ErrnoPlace::directory);
  ::close(file);
  names_.remember(dosName, path.value());
  return Done{};
}

// A file that appeared under the name since the open is left as it is. A link that leads
// nowhere is refused: creating through it would make a file outside the board.
HostStatus PosixFileSystem::keptAsFound(std::string_view dosName, const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    return ::lstat(path.c_str(), &status) == 0
               ? DosError{dos_error::accessDenied, FailureCause::danglingLink}
               : dosErrorForErrno(errno, ErrnoPlace::lastName);
  }
  names_.remember(dosName, path);
  return Done{};
}

HostResult<std::size_t> PosixFileSystem::readAt(FileHandle file, std::int64_t offset,
                                                std::span<std::uint8_t> bytes) {
  if (!holds(file)) return DosError{dos_error::invalidHandle};
  const ssize_t moved =
      retryingInterrupts([&] { return ::pread(file, bytes.data(), bytes.size(), offset); });
  if (moved < 0) return dosErrorForErrno(errno, ErrnoPlace::openHandle);
  return static_cast<std::size_t>(moved);
}

HostResult<std::size_t> PosixFileSystem::writeAt(FileHandle file, std::int64_t offset,
                                                 std::span<const std::uint8_t> bytes) {
  if (!holds(file)) return DosError{dos_error::invalidHandle};
  const ssize_t moved =
      retryingInterrupts([&] { return ::pwrite(file, bytes.data(), bytes.size(), offset); });
  if (moved < 0 && isOutOfRoom(errno)) return std::size_t{0};
  if (moved < 0) return dosErrorForErrno(errno, ErrnoPlace::openHandle);
  return static_cast<std::size_t>(moved);
}

HostResult<std::int64_t> PosixFileSystem::size(FileHandle file) {
  if (!holds(file)) return DosError{dos_error::invalidHandle};
  struct stat status {};
  if (::fstat(file, &status) != 0) return dosErrorForErrno(errno, ErrnoPlace::openHandle);
  return static_cast<std::int64_t>(status.st_size);
}

HostResult<FileFacts> PosixFileSystem::facts(FileHandle file) {
  if (!holds(file)) return DosError{dos_error::invalidHandle};
  struct stat status {};
  if (::fstat(file, &status) != 0) return dosErrorForErrno(errno, ErrnoPlace::openHandle);
  return FileFacts{
      {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)},
      S_ISREG(status.st_mode),
      static_cast<std::int64_t>(status.st_size)};
}

HostStatus PosixFileSystem::checkMayChange(std::string_view dosName) {
  const std::string* remembered = names_.remembered(dosName);
  const HostResult<std::string> path = remembered != nullptr ? HostResult<std::string>(*remembered)
                                                             : names_.resolveExisting(dosName);
  if (!path.ok()) return path.error();
  struct stat status {};
  if (::stat(path.value().c_str(), &status) != 0)
    return dosErrorForErrno(errno, ErrnoPlace::lastName);
  const int wanted = S_ISDIR(status.st_mode) ? W_OK | X_OK : W_OK;
  if (::faccessat(AT_FDCWD, path.value().c_str(), wanted, AT_EACCESS) != 0) {
    return dosErrorForErrno(errno, ErrnoPlace::lastName);
  }
  return Done{};
}

// flock belongs to the open file of this descriptor alone: the per-area opens of the same file
// neither take it nor are stopped by it, and it goes with this descriptor's close. A holder
// elsewhere makes flock say EWOULDBLOCK, which the table gives as a sharing violation.
// A file system that keeps no locks at all (ENOLCK, EOPNOTSUPP) cannot tell two runs apart;
// the run goes on there as it would without the hold rather than never running.
HostResult<FileHandle> PosixFileSystem::openExclusive(std::string_view dosName) {
  HostResult<FileHandle> opened = open(dosName, OpenAccess::readOnly);
  // A database the user may write but not read is held through a write-only handle.
  if (!opened.ok() && opened.error().code == dos_error::accessDenied) {
    opened = open(dosName, OpenAccess::writeOnly);
  }
  if (!opened.ok()) return opened;
  const int file = opened.value();
  if (retryingInterrupts([&] { return ::flock(file, LOCK_EX | LOCK_NB); }) != 0 &&
      errno != ENOLCK && errno != EOPNOTSUPP) {
    const int error = errno;
    release(file);
    ::close(file);
    return dosErrorForErrno(error, ErrnoPlace::openHandle);
  }
  return file;
}

// The owner and group first: changing them may clear bits that the mode then sets again. Only
// root may give a file away, so run by root the copy keeps the board's own user (a database put
// back stays writable by the board's software); an owner or group this process may not give is
// left as the creation made it.
HostStatus PosixFileSystem::takeAccessOf(FileHandle model, FileHandle temporary) {
  if (!holds(model) || !holdsTemporary(temporary)) return DosError{dos_error::invalidHandle};
  struct stat status {};
  if (::fstat(model, &status) != 0) return dosErrorForErrno(errno, ErrnoPlace::openHandle);
  if (::fchown(temporary, status.st_uid, status.st_gid) != 0) {
    if (errno != EPERM) return dosErrorForErrno(errno, ErrnoPlace::openHandle);
    if (::fchown(temporary, static_cast<uid_t>(-1), status.st_gid) != 0 && errno != EPERM) {
      return dosErrorForErrno(errno, ErrnoPlace::openHandle);
    }
  }
  if (::fchmod(temporary, status.st_mode & kPermissionBits) != 0) {
    return dosErrorForErrno(errno, ErrnoPlace::openHandle);
  }
  return Done{};
}

HostResult<CopiedRange> PosixFileSystem::copyRange(FileHandle from, FileHandle to,
                                                   std::int64_t offset, std::size_t length) {
  if (!holds(from) || !holdsTemporary(to)) return DosError{dos_error::invalidHandle};
  return rangeCopy_.copy(from, to, static_cast<off_t>(offset), length);
}

HostStatus PosixFileSystem::close(FileHandle file) {
  if (holdsTemporary(file)) {
    discardTemporary(file);
    return Done{};
  }
  if (!holds(file)) return DosError{dos_error::invalidHandle};
  release(file);
  // The descriptor is gone even when close reports an error, so it is never closed twice.
  if (::close(file) != 0 && errno != EINTR) return dosErrorForErrno(errno, ErrnoPlace::openHandle);
  return Done{};
}

// The copy is written into a file with no name, so a run killed while it copies leaves nothing
// behind in the board's directory. It gets a name only once its bytes are synced, just before
// the rename. Where the host cannot make nameless files, a named one is made instead. A named
// temporary that a killed run left here is cleared away first.
HostResult<FileHandle> PosixFileSystem::createTemporaryBeside(std::string_view dosTarget) {
  const HostResult<HostNames::PlaceInDirectory> place = names_.resolveDirectoryOf(dosTarget);
  if (!place.ok()) return place.error();
  const std::string& directory = place.value().directory;
  removeStaleTemporaries(directory);
  if (::access(kOwnDescriptors, X_OK) == 0) {
    const int file =
        openFile(directory.empty() ? "." : directory, O_TMPFILE | O_RDWR | O_CLOEXEC, kNewFileMode);
    if (file >= 0) {
      track(file, HandleUse::temporary);
      temporaries_[file] = {std::string(), directory};
      return file;
    }
  }
  return withFreshName(directory, [&](const std::string& path) {
    const int file = openFile(path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, kNewFileMode);
    if (file < 0) return file;
    track(file, HandleUse::temporary);
    temporaries_[file] = {path, directory};
    return file;
  });
}

// Tries names of this program's temporaries in `directory` until `make` takes one; names other
// programs hold are skipped.
template <typename Make>
HostResult<FileHandle> PosixFileSystem::withFreshName(const std::string& directory, Make make) {
  for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
    const std::string path = HostNames::joinPath(
        directory, temporaryName(static_cast<TemporaryMaker>(::getpid()), ++temporariesMade_));
    const int made = make(path);
    if (made >= 0) return made;
    if (errno != EEXIST) return dosErrorForErrno(errno, ErrnoPlace::directory);
  }
  return dosErrorForErrno(EEXIST, ErrnoPlace::directory);
}

// A nameless temporary gets its name through the descriptor's entry under /proc.
HostStatus PosixFileSystem::nameTemporary(FileHandle temporary, Temporary& taken) {
  const std::string self = std::string(kOwnDescriptors) + "/" + std::to_string(temporary);
  const HostResult<FileHandle> named = withFreshName(taken.directory, [&](const std::string& path) {
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      return -1;
    }
    taken.path = path;
    return 0;
  });
  if (!named.ok()) return named.error();
  return Done{};
}

HostStatus PosixFileSystem::commitTemporary(FileHandle temporary, std::string_view dosTarget) {
  if (!holdsTemporary(temporary)) return DosError{dos_error::invalidHandle};
  Temporary taken = std::move(temporaries_[temporary]);
  temporaries_.erase(temporary);
  release(temporary);
  const bool synced = retryingInterrupts([&] { return ::fsync(temporary); }) == 0;
  const int syncError = errno;
  HostStatus status = Done{};
  if (!synced) {
    status = dosErrorForErrno(syncError, ErrnoPlace::openHandle);
  } else if (taken.path.empty()) {
    status = nameTemporary(temporary, taken);
  }
  const bool closed = ::close(temporary) == 0 || errno == EINTR;
  const int closeError = errno;
  if (status.ok() && !closed) status = dosErrorForErrno(closeError, ErrnoPlace::openHandle);
  if (status.ok()) status = replaceTarget(taken, dosTarget);
  if (!status.ok() && !taken.path.empty()) ::unlink(taken.path.c_str());
  return status;
}

// The rename goes over the spelling the target already has, or makes the upper-case name;
// then the directory is synced, so the new contents are in place for good or not at all.
HostStatus PosixFileSystem::replaceTarget(const Temporary& temporary, std::string_view dosTarget) {
  const HostResult<HostNames::PlaceInDirectory> place = names_.resolveDirectoryOf(dosTarget);
  if (!place.ok()) return place.error();
  const HostResult<std::string> target = HostNames::pathForWriting(place.value());
  if (!target.ok()) return target.error();
  if (::rename(temporary.path.c_str(), target.value().c_str()) != 0) {
    return dosErrorForErrno(errno, ErrnoPlace::directory);
  }
  names_.remember(dosTarget, target.value());
  return syncDirectory(place.value().directory);
}

void PosixFileSystem::discardTemporary(FileHandle temporary) {
  if (!holdsTemporary(temporary)) return;
  const Temporary taken = std::move(temporaries_[temporary]);
  temporaries_.erase(temporary);
  release(temporary);
  ::close(temporary);
  if (!taken.path.empty()) ::unlink(taken.path.c_str());
}

void PosixFileSystem::track(FileHandle file, HandleUse use) {
  const auto index = static_cast<std::size_t>(file);
  if (index >= handles_.size()) handles_.resize(index + 1, HandleUse::none);
  handles_[index] = use;
}

bool PosixFileSystem::holds(FileHandle file) const {
  return file >= 0 && static_cast<std::size_t>(file) < handles_.size() &&
         handles_[static_cast<std::size_t>(file)] != HandleUse::none;
}

bool PosixFileSystem::holdsTemporary(FileHandle file) const {
  return holds(file) && handles_[static_cast<std::size_t>(file)] == HandleUse::temporary;
}

void PosixFileSystem::release(FileHandle file) {
  handles_[static_cast<std::size_t>(file)] = HandleUse::none;
}

}  // namespace cdmark::host
