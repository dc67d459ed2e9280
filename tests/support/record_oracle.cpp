/*
 * Builds, reads and marks area records by byte offset, so tests can work out what a database
 * should hold after a run. The functions change the caller's bytes in place through spans, and
 * only the two record builders return storage of their own. Marking a database goes record by
 * record: those that are eligible get the offline flag and the CD number, and the rest stay as
 * they were.
 */
#include "support/record_oracle.h"

#include <cstring>

namespace cdmark::oracle {
namespace {

// A xorshift stream: cheap, and no two seeds share a record.
class Pattern {
 public:
  // The added 1 keeps seed 0 from starting at state 0, where xorshift would give zeros for ever.
  // The odd multiplier gives different seeds different starting states.
  explicit Pattern(std::uint32_t seed) : state_(0x9E3779B9u * seed + 1) {}

  std::uint32_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }

 private:
  std::uint32_t state_;
};

}  // namespace

// The view shares the database's storage. subspan does not check its range, so index must be below
// wholeRecordsIn(database).
std::span<const std::uint8_t> recordAt(std::span<const std::uint8_t> database, std::size_t index) {
  return database.subspan(index * kRecordBytes, kRecordBytes);
}

std::span<std::uint8_t> recordAt(std::span<std::uint8_t> database, std::size_t index) {
  return database.subspan(index * kRecordBytes, kRecordBytes);
}

// The division drops an incomplete record at the end, so markDatabase leaves those bytes alone.
std::size_t wholeRecordsIn(std::span<const std::uint8_t> database) {
  return database.size() / kRecordBytes;
}

// The low byte comes first whatever the host's own order: FE FF is read as 0xFFFE, which is -2.
std::int16_t int16At(std::span<const std::uint8_t> record, std::size_t at) {
  const auto low = static_cast<std::uint16_t>(record[at]);
  const auto high = static_cast<std::uint16_t>(record[at + 1]);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
}

void putInt16(std::span<std::uint8_t> record, std::size_t at, std::int16_t value) {
  const auto bits = static_cast<std::uint16_t>(value);
  record[at] = static_cast<std::uint8_t>(bits & 0xFF);
  record[at + 1] = static_cast<std::uint8_t>(bits >> 8);
}

std::uint8_t flagsOf(std::span<const std::uint8_t> record) { return record[kAreaFlagsAt]; }

std::int16_t offlineCdOf(std::span<const std::uint8_t> record) {
  return int16At(record, kOfflineCdAt);
}

void putFlagsAndCd(std::span<std::uint8_t> record, std::uint8_t flags, std::int16_t offlineCd) {
  record[kAreaFlagsAt] = flags;
  putInt16(record, kOfflineCdAt, offlineCd);
}

// The size is compared first, so a span of another length is refused before its flags byte is
// read.
bool isEligible(std::span<const std::uint8_t> record) {
  return record.size() == kRecordBytes && (flagsOf(record) & kFlagBit1) != 0 &&
         (flagsOf(record) & kOfflineFlag) == 0;
}

// The flag is added with OR, so the other flag bits survive. The record is no longer eligible
// afterwards, and a second markDatabase keeps the CD number it has.
void markOnCd(std::span<std::uint8_t> record, std::int16_t cd) {
  putFlagsAndCd(record, static_cast<std::uint8_t>(flagsOf(record) | kOfflineFlag), cd);
}

void markDatabase(std::span<std::uint8_t> database, std::int16_t cd) {
  for (std::size_t index = 0; index < wholeRecordsIn(database); ++index) {
    const std::span<std::uint8_t> record = recordAt(database, index);
    if (isEligible(record)) markOnCd(record, cd);
  }
}

std::vector<std::uint8_t> blankRecord() {
  std::vector<std::uint8_t> record(kRecordBytes, 0x00);
  // A text field is one zero byte and then spaces: a size of 4 gives 00 20 20 20.
  const auto blankText = [&record](std::size_t at, std::size_t size) {
    record[at] = 0x00;
    for (std::size_t i = at + 1; i < at + size; ++i) record[i] = ' ';
  };
  blankText(kText1At, kText1Bytes);
  for (const std::size_t at : {kText2At, kText3At, kText4At, kText5At, kText6At})
    blankText(at, kLongTextBytes);
  for (std::size_t entry = 0; entry < kTextArrayEntries; ++entry)
    blankText(kTextArrayAt + kLongTextBytes * entry, kLongTextBytes);
  // The numbers, flags, byte fields and offlineCd between the texts and the filler stay zero.
  blankText(kFillerAt, kFillerBytes);
  return record;
}

// The pattern covers the flags and the CD number as well, so a test that depends on them must set
// them with putFlagsAndCd.
std::vector<std::uint8_t> patternedRecord(std::uint32_t seed) {
  std::vector<std::uint8_t> record(kRecordBytes);
  Pattern pattern(seed);
  // Each step copies a whole word, which stays inside the record only while kRecordBytes is a
  // multiple of four.
  for (std::size_t at = 0; at < kRecordBytes; at += sizeof(std::uint32_t)) {
    const std::uint32_t word = pattern.next();
    std::memcpy(&record[at], &word, sizeof word);
  }
  return record;
}

}  // namespace cdmark::oracle
