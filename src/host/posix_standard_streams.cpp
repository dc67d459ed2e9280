#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "host/standard_streams.h"

namespace cdmark::host {

// Straight to the descriptor, a large text in one call where the stream takes it: a listing is
// handed over in pieces of tens of kilobytes, and a stdio buffer would only split and copy them.
// Whatever stdio still holds goes first, so nothing comes out of order.
bool writeStandardStream(StandardStream stream, std::string_view text) {
  const bool output = stream == StandardStream::output;
  if (std::fflush(output ? stdout : stderr) != 0) return false;
  const int descriptor = output ? STDOUT_FILENO : STDERR_FILENO;
  while (!text.empty()) {
    const ssize_t written = ::write(descriptor, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace cdmark::host
