#pragma once
// A board's database as a run found it, and the judgement of what the run, however it ended,
// left of it: every whole record exactly as it was or exactly marked, the bytes past the last
// whole record untouched, and FAREA.002 either absent, the earlier backup or a whole copy.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "support/record_oracle.h"

namespace cdmark::hardening {

using Bytes = std::vector<std::uint8_t>;

using oracle::kAreaFlagsAt;
using oracle::kFlagBit1;
using oracle::kOfflineCdAt;
using oracle::kOfflineFlag;
using oracle::kRecordBytes;

// A record whose bytes differ from every other record's made with another seed, so a record
// written to the wrong place, or a byte changed by mistake, shows.
Bytes areaRecord(std::uint16_t seed, std::uint8_t flags, std::int16_t offlineCd);
Bytes joined(const std::vector<Bytes>& parts);

bool isEligible(std::span<const std::uint8_t> record);
Bytes markedCopy(std::span<const std::uint8_t> record, std::int16_t cdNumber);
// Every eligible whole record of the database marked.
Bytes fullyMarked(const Bytes& database, std::int16_t cdNumber);

struct DatabaseVerdict {
  std::vector<std::string> problems;  // each names the record or the bytes
  // Records (numbered from 1) cut off part-way through their marking: the offline flag set,
  // the offline CD not or not wholly written. A later run takes them for marked areas.
  std::vector<int> halfMarked;
  // Records whose write stopped before the flags byte: the offline CD (or part of it) written,
  // the offline flag still clear. They are unmarked areas still, and a later run marks them.
  std::vector<int> cdWrittenFlagClear;
  int markedRecords = 0;
  int eligibleRecords = 0;

  bool nothingLost() const { return problems.empty() && halfMarked.empty(); }
  bool everyEligibleMarked() const { return nothingLost() && markedRecords == eligibleRecords; }
};

// `after` against `before`: the same length, each whole record as it was or, when it was
// eligible, exactly marked, and the trailing piece untouched. A record written only up to a
// point between its flags and the end of its offline CD is told apart as half marked, and one
// whose offline CD is written but whose flag is not as left unmarked. The
// pass goes in record order, so the marked records must be the first eligible ones unless
// `anyOrder` (a run repeated after a kill marks the rest later).
DatabaseVerdict judgeDatabase(const Bytes& before, const Bytes& after, std::int16_t cdNumber,
                              bool anyOrder = false);

// FAREA.002 as the run left it, against the database it found and the backup it found: absent
// only when there was none, else the earlier backup or a whole copy of the database; and a
// whole copy whenever a record was changed, since no record may change before the backup is
// whole. `copiesOf` lists every state of the database the copy could have seen.
std::vector<std::string> backupProblems(const std::vector<Bytes>& copiesOf,
                                        const std::optional<Bytes>& earlierBackup,
                                        const std::optional<Bytes>& backupAfter,
                                        bool anyRecordChanged);

}  // namespace cdmark::hardening
