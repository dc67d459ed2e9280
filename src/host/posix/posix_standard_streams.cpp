#include <unistd.h>

#include <cstdio>

#include "host/posix/write_fully.h"
#include "host/standard_streams.h"

namespace cdmark::host {

// Straight to the descriptor, a large text in one call where the stream takes it: a listing is
// handed over in pieces of tens of kilobytes, and a stdio buffer would only split and copy them.
// Whatever stdio still holds goes first, so nothing comes out of order.
bool writeStandardStream(StandardStream stream, std::string_view text) {
  const bool output = stream == StandardStream::output;
  if (std::fflush(output ? stdout : stderr) != 0) return false;
  return writeFully(output ? STDOUT_FILENO : STDERR_FILENO, text);
}

}  // namespace cdmark::host
