#include "host/posix/write_fully.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace cdmark::host {

bool writeFully(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    // A call that moves nothing would be asked again for ever.
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace cdmark::host
