/*
 * Fills a caller's array of consecutive records through one readFullyAt call, ending the run if it
 * is refused.
 */
#include "areadb/record_reads.h"

#include <algorithm>

#include "failure/dos_error_map.h"
#include "failure/run_end.h"
#include "host/read_fully.h"

namespace cdmark::record_reads {

static_assert(sizeof(AreaRecord) == area_layout::kRecordSize,
              "records are read straight into an array of AreaRecord");

void readRecordsAt(host::FileSystem& files, host::FileHandle file, std::int64_t first,
                   std::span<AreaRecord> records, FailureLocation site) {
  if (records.empty()) return;
  // One span covers all the records, 262144 bytes for 64 of them; this needs records without
  // padding, as asserted above.
  const std::span<std::uint8_t> bytes(records.front().bytes.data(),
                                      records.size() * area_layout::kRecordSize);
  const host::HostResult<std::size_t> read =
      host::readFullyAt(files, file, area_layout::recordOffset(first), bytes);
  if (!read.ok()) {
    raiseFailure(failureForDosError(read.error().code), site, read.error().cause);
  }
  // Two records asked for and 4096 bytes read leave the second all zeros, so nothing stays from a
  // buffer's earlier use.
  const std::size_t filled = std::min(read.value(), bytes.size());
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(filled), bytes.end(), std::uint8_t{0});
}

}  // namespace cdmark::record_reads
