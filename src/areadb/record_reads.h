#pragma once
// Records read from FAREA.DAT or its backup straight into AreaRecords, many with one call where
// a caller goes through them in order.

#include <cstddef>
#include <cstdint>
#include <span>

#include "areadb/area_numbers.h"
#include "areadb/area_record.h"
#include "failure/failure_locations.h"
#include "host/file_system.h"

namespace cdmark::record_reads {

// 256 KiB a call: few enough calls that reading costs what the bytes cost, and a buffer small
// enough to stay in the cache while its records are looked at, whatever the size of the board.
inline constexpr std::size_t kRecordsPerRead = 64;

// Fills `records` from record `first` (counted from 1) on, as a read of one record is filled:
// what lies past the end of the file is zero bytes. A refused read ends the run with the
// failure its DOS error maps to, at `site`.
void readRecordsAt(host::FileSystem& files, host::FileHandle file, RecordNumber first,
                   std::span<AreaRecord> records, FailureLocation site);

}  // namespace cdmark::record_reads
