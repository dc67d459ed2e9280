/*
 * Builds database images for tests and judges what a run left of them, with the record oracle
 * deciding what eligible and marked mean. areaRecord and joined make an image; markedCopy works
 * out the bytes a finished mark should give. judgeDatabase compares the before and after images
 * record by record against that copy, then compares the tail. backupProblems judges the backup
 * separately, and its caller tells it whether a record changed. Nothing is kept between calls.
 */
#include "hardening/board_image.h"

#include <algorithm>

namespace cdmark::hardening {
namespace {

std::span<const std::uint8_t> recordOf(const Bytes& database, std::size_t index) {
  return oracle::recordAt(database, index);
}

bool sameBytes(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  // With both ends given, spans of different length compare unequal instead of being read past the
  // shorter end.
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// Indexes count from 0 and reports from 1, so index 0 reads "record 1".
std::string recordName(std::size_t index) { return "record " + std::to_string(index + 1); }

// The marked record written only up to some byte past the flags and short of the offline CD's
// last byte, the rest as it was: what a write cut off there leaves.
bool isHalfMarked(std::span<const std::uint8_t> was, std::span<const std::uint8_t> is,
                  std::int16_t cdNumber) {
  const Bytes marked = markedCopy(was, cdNumber);
  // `cut` counts the bytes taken from the marked copy. The smallest cut ends with the flags byte,
  // the largest with the first of the two CD bytes. If the second CD byte is the same in both
  // copies, that largest cut equals a full mark, so judgeDatabase must test for a full mark first.
  for (std::size_t cut = kAreaFlagsAt + 1; cut <= kOfflineCdAt + 1; ++cut) {
    if (std::equal(is.begin(), is.begin() + static_cast<std::ptrdiff_t>(cut), marked.begin()) &&
        std::equal(is.begin() + static_cast<std::ptrdiff_t>(cut), is.end(),
                   was.begin() + static_cast<std::ptrdiff_t>(cut))) {
      return true;
    }
  }
  return false;
}

// The marked record's bytes after the flags written up to some point, everything else as it
// was: what a write of the piece after the flags, cut off, leaves. Only the offline CD differs
// there, so the record reads as unmarked with a new or half new CD.
bool hasCdWrittenFlagClear(std::span<const std::uint8_t> was, std::span<const std::uint8_t> is,
                           std::int16_t cdNumber) {
  const Bytes marked = markedCopy(was, cdNumber);
  if (is[kAreaFlagsAt] != was[kAreaFlagsAt]) return false;
  for (std::size_t i = 0; i < is.size(); ++i) {
    if (is[i] != was[i] && is[i] != marked[i]) return false;
    // An unchanged record would pass this check as well; judgeDatabase has already taken those
    // out.
    if (is[i] != was[i] && (i < kOfflineCdAt || i > kOfflineCdAt + 1)) return false;
  }
  return true;
}

}  // namespace

Bytes areaRecord(std::uint16_t seed, std::uint8_t flags, std::int16_t offlineCd) {
  Bytes record = oracle::patternedRecord(seed);
  oracle::putFlagsAndCd(record, flags, offlineCd);
  return record;
}

// Parts are joined without padding, so a piece shorter than a record belongs last; anywhere else
// it would shift the records after it.
Bytes joined(const std::vector<Bytes>& parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

bool isEligible(std::span<const std::uint8_t> record) { return oracle::isEligible(record); }

Bytes markedCopy(std::span<const std::uint8_t> record, std::int16_t cdNumber) {
  Bytes marked(record.begin(), record.end());
  oracle::markOnCd(marked, cdNumber);
  return marked;
}

Bytes fullyMarked(const Bytes& database, std::int16_t cdNumber) {
  Bytes marked = database;
  oracle::markDatabase(marked, cdNumber);
  return marked;
}

DatabaseVerdict judgeDatabase(const Bytes& before, const Bytes& after, std::int16_t cdNumber,
                              bool anyOrder) {
  DatabaseVerdict verdict;
  // The record spans and the tail comparison below rely on equal lengths, so a mismatch ends the
  // judgement here with no record counted.
  if (after.size() != before.size()) {
    verdict.problems.push_back("length " + std::to_string(after.size()) + " instead of " +
                               std::to_string(before.size()));
    return verdict;
  }
  const std::size_t wholeRecords = before.size() / kRecordBytes;
  bool unmarkedEligibleSeen = false;
  for (std::size_t i = 0; i < wholeRecords; ++i) {
    const auto was = recordOf(before, i);
    const auto is = recordOf(after, i);
    // Eligibility is taken from the record as found, since marking changes the flags.
    const bool eligible = isEligible(was);
    if (eligible) ++verdict.eligibleRecords;
    if (sameBytes(was, is)) {
      unmarkedEligibleSeen = unmarkedEligibleSeen || eligible;
    } else if (eligible && sameBytes(markedCopy(was, cdNumber), is)) {
      ++verdict.markedRecords;
      // With records 1 and 4 eligible, 1 unchanged and 4 marked, record 4 is reported. An
      // unchanged ineligible record does not count as left.
      if (unmarkedEligibleSeen && !anyOrder) {
        verdict.problems.push_back(recordName(i) + " marked after an earlier one was left");
      }
    } else if (eligible && isHalfMarked(was, is, cdNumber)) {
      verdict.halfMarked.push_back(static_cast<int>(i + 1));
      unmarkedEligibleSeen = true;
    } else if (eligible && hasCdWrittenFlagClear(was, is, cdNumber)) {
      verdict.cdWrittenFlagClear.push_back(static_cast<int>(i + 1));
      unmarkedEligibleSeen = true;
    } else {
      // Any change to an ineligible record lands here, even an exact mark.
      verdict.problems.push_back(recordName(i) + " neither as it was nor exactly marked");
    }
  }
  const auto tail = wholeRecords * kRecordBytes;
  if (!std::equal(before.begin() + static_cast<std::ptrdiff_t>(tail), before.end(),
                  after.begin() + static_cast<std::ptrdiff_t>(tail))) {
    verdict.problems.push_back("bytes past the last whole record changed");
  }
  return verdict;
}

std::vector<std::string> backupProblems(const std::vector<Bytes>& copiesOf,
                                        const std::optional<Bytes>& earlierBackup,
                                        const std::optional<Bytes>& backupAfter,
                                        bool anyRecordChanged) {
  std::vector<std::string> problems;
  const bool wholeCopy =
      backupAfter && std::find(copiesOf.begin(), copiesOf.end(), *backupAfter) != copiesOf.end();
  if (!backupAfter && earlierBackup) problems.push_back("FAREA.002 gone");
  if (backupAfter && !wholeCopy && backupAfter != earlierBackup) {
    problems.push_back("FAREA.002 neither the earlier backup nor a whole copy (" +
                       std::to_string(backupAfter->size()) + " bytes)");
  }
  // An earlier backup left in place passes the check above but not this one, unless it equals one
  // of `copiesOf`.
  if (anyRecordChanged && !wholeCopy) {
    problems.push_back("a record changed without a whole backup in FAREA.002");
  }
  return problems;
}

}  // namespace cdmark::hardening
