/*
 * Repeats readAt on the unfilled tail of the span until it is full, a read moves nothing or one
 * fails.
 */
#include "host/read_fully.h"

#include <algorithm>

namespace cdmark::host {

HostResult<std::size_t> readFullyAt(FileSystem& files, FileHandle file, ByteOffset at,
                                    std::span<std::uint8_t> bytes) {
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const HostResult<std::size_t> moved = files.readAt(file, at + filled, bytes.subspan(filled));
    if (!moved.ok()) return moved.error();
    if (moved.value() == 0) break;
    // The clamp keeps filled inside the span, so subspan stays valid.
    filled += std::min(moved.value(), bytes.size() - filled);
  }
  return filled;
}

}  // namespace cdmark::host
