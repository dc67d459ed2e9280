#include "host/posix/write_fully.h"

#include <unistd.h>

#include <cstddef>

#include "host/posix/interrupt_retry.h"

namespace cdmark::host {

bool writeFully(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written =
        retryingInterrupts([&] { return ::write(fd, bytes.data(), bytes.size()); });
    // A call that moves nothing would be asked again for ever.
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace cdmark::host
