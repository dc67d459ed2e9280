#include "host/posix/posix_range_copy.h"

#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "host/posix/errno_to_dos.h"

namespace cdmark::host {
namespace {

// The most one call moves: a break is looked at between two calls.
constexpr std::size_t kPieceBytes = 1024 * 1024;

template <typename Call>
auto retryingInterrupts(Call call) {
  auto result = call();
  while (result == -1 && errno == EINTR) result = call();
  return result;
}

// The errors with which a file system says it cannot do this kind of copy at all, rather
// than that something went wrong while it did.
bool isRefusedKind(int error) {
  return error == EOPNOTSUPP || error == ENOTTY || error == EXDEV || error == EINVAL ||
         error == ENOSYS || error == EPERM || error == ETXTBSY || error == EBADF;
}

HostResult<CopiedRange> outOfRoomAfter(std::size_t moved) { return CopiedRange{moved, true}; }

}  // namespace

HostResult<CopiedRange> PosixRangeCopy::copy(int from, int to, off_t offset, std::size_t length) {
  if (length == 0) return CopiedRange{};
  if (offset == 0) {
    mayCopyInKernel_ = true;
    const HostResult<CopiedRange> cloned = cloneWhole(from, to, length);
    if (!cloned.ok() || cloned.value().moved > 0) return cloned;
  }
  const std::size_t piece = std::min(length, kPieceBytes);
  if (mayCopyInKernel_) {
    const HostResult<CopiedRange> copied = copyInKernel(from, to, offset, piece);
    if (!copied.ok() || copied.value().moved > 0 || copied.value().outOfRoom) return copied;
  }
  return readAndWrite(from, to, offset, piece);
}

// The target shares the source's extents, all of them: a source that grew since its size was
// taken is cut back to `length`. A clone that is refused leaves the target as it was, empty.
HostResult<CopiedRange> PosixRangeCopy::cloneWhole(int from, int to, std::size_t length) {
  if (retryingInterrupts([&] { return ::ioctl(to, FICLONE, from); }) != 0) {
    if (isRefusedKind(errno)) return CopiedRange{};
    return dosErrorForErrno(errno, ErrnoPlace::openHandle);
  }
  struct stat status {};
  if (::fstat(to, &status) != 0) return dosErrorForErrno(errno, ErrnoPlace::openHandle);
  auto moved = static_cast<std::size_t>(status.st_size);
  if (moved > length) {
    if (retryingInterrupts([&] { return ::ftruncate(to, static_cast<off_t>(length)); }) != 0) {
      return dosErrorForErrno(errno, ErrnoPlace::openHandle);
    }
    moved = length;
  }
  return CopiedRange{moved, false};
}

// 0 bytes moved is not trusted as the end of the source: some file systems say 0 for a copy
// they cannot make, so the reads and writes look again.
HostResult<CopiedRange> PosixRangeCopy::copyInKernel(int from, int to, off_t offset,
                                                     std::size_t length) {
  off_t in = offset;
  off_t out = offset;
  const ssize_t moved =
      retryingInterrupts([&] { return ::copy_file_range(from, &in, to, &out, length, 0); });
  if (moved > 0) return CopiedRange{static_cast<std::size_t>(moved), false};
  if (moved == 0) return CopiedRange{};
  if (isOutOfRoom(errno)) return outOfRoomAfter(0);
  if (isRefusedKind(errno)) {
    mayCopyInKernel_ = false;
    return CopiedRange{};
  }
  return dosErrorForErrno(errno, ErrnoPlace::openHandle);
}

HostResult<CopiedRange> PosixRangeCopy::readAndWrite(int from, int to, off_t offset,
                                                     std::size_t length) {
  buffer_.resize(kPieceBytes);
  const ssize_t read =
      retryingInterrupts([&] { return ::pread(from, buffer_.data(), length, offset); });
  if (read < 0) return dosErrorForErrno(errno, ErrnoPlace::openHandle);
  const auto wanted = static_cast<std::size_t>(read);
  std::size_t written = 0;
  while (written < wanted) {
    const ssize_t moved = retryingInterrupts([&] {
      return ::pwrite(to, buffer_.data() + written, wanted - written,
                      offset + static_cast<off_t>(written));
    });
    if (moved < 0 && isOutOfRoom(errno)) return outOfRoomAfter(written);
    if (moved < 0) return dosErrorForErrno(errno, ErrnoPlace::openHandle);
    if (moved == 0) return outOfRoomAfter(written);
    written += static_cast<std::size_t>(moved);
  }
  return CopiedRange{written, false};
}

}  // namespace cdmark::host
