#include "host/posix/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace cdmark::host {
namespace {

constexpr int kStandardDescriptors = 3;

bool isClosed(int fd) { return ::fcntl(fd, F_GETFD) == -1 && errno == EBADF; }

// Where /dev/null cannot be opened (a bare chroot), an empty pipe serves as well: reading it
// finds the end at once, writing it fails with EPIPE, which the program does not die of.
int openEmptyStream() {
  const int null = ::open("/dev/null", O_RDWR);
  if (null >= 0) return null;
  int ends[2];
  if (::pipe(ends) != 0) return -1;
  ::close(ends[1]);
  return ends[0];
}

// The lowest free descriptor is the one asked for, since every lower one is open by then; the
// dup2 is only for a stream that came back under another number.
void openOnEmptyStream(int fd) {
  const int stream = openEmptyStream();
  if (stream < 0 || stream == fd) return;
  ::dup2(stream, fd);
  ::close(stream);
}

}  // namespace

StandardDescriptors::StandardDescriptors() {
  for (int fd = 0; fd < kStandardDescriptors; ++fd) {
    if (isClosed(fd)) openOnEmptyStream(fd);
  }
}

}  // namespace cdmark::host
