#include <cstdio>

#include "host/standard_streams.h"

namespace cdmark::host {

bool writeStandardStream(StandardStream stream, std::string_view text) {
  std::FILE* file = stream == StandardStream::output ? stdout : stderr;
  const std::size_t written = std::fwrite(text.data(), 1, text.size(), file);
  return std::fflush(file) == 0 && written == text.size();
}

}  // namespace cdmark::host
