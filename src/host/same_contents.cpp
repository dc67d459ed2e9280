/*
 * Walks both files in step, piece by piece, until a difference, a failed read or their common end.
 */
#include "host/same_contents.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "host/read_fully.h"

namespace cdmark::host {

ContentsCompared compareContents(FileSystem& files, FileHandle first, FileHandle second) {
  std::vector<std::uint8_t> ours(kComparedPiece);
  std::vector<std::uint8_t> theirs(kComparedPiece);
  for (std::int64_t offset = 0;; offset += static_cast<std::int64_t>(kComparedPiece)) {
    const HostResult<std::size_t> a = readFullyAt(files, first, offset, ours);
    if (!a.ok()) return {false, a.error(), false};
    const HostResult<std::size_t> b = readFullyAt(files, second, offset, theirs);
    if (!b.ok()) return {false, b.error(), true};
    // readFullyAt falls short only at the end of a file, so unequal counts mean unequal lengths.
    if (a.value() != b.value()) return {};
    // Two files of exactly 262144 equal bytes get here on the second round, two empty ones on the
    // first.
    if (a.value() == 0) return {true};
    if (!std::equal(ours.begin(), ours.begin() + static_cast<std::ptrdiff_t>(a.value()),
                    theirs.begin())) {
      return {};
    }
  }
}

}  // namespace cdmark::host
