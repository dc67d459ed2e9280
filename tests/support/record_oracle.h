#pragma once
// The tests' own copy of a FAREA.DAT record's layout and of what the marking pass does to a
// record, written out here apart from the program's, so a fault in the program's layout or
// rules cannot hide itself. Every fixture lays and judges its records through this one copy.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <ranges>
#include <span>
#include <vector>

namespace cdmark::oracle {

inline constexpr std::size_t kRecordBytes = 4096;

// Where the fields lie, from the start of a record.
inline constexpr std::size_t kText1At = 0;
inline constexpr std::size_t kText1Bytes = 41;
inline constexpr std::size_t kText2At = 41;
inline constexpr std::size_t kText3At = 122;
inline constexpr std::size_t kText4At = 203;
inline constexpr std::size_t kText5At = 284;
inline constexpr std::size_t kText6At = 365;
inline constexpr std::size_t kLongTextBytes = 81;  // text2 to text6 and each textArray entry
inline constexpr std::size_t kTextArrayAt = 446;
inline constexpr std::size_t kTextArrayEntries = 10;
inline constexpr std::size_t kTextArray10At = 1175;
inline constexpr std::size_t kNumber1At = 1256;
inline constexpr std::size_t kNumber2At = 1258;
inline constexpr std::size_t kNumber3At = 1260;
inline constexpr std::size_t kAreaFlagsAt = 1262;
inline constexpr std::size_t kByteFieldsAt = 1263;
inline constexpr std::size_t kOfflineCdAt = 1272;
inline constexpr std::size_t kFillerAt = 1274;
inline constexpr std::size_t kFillerBytes = 2822;

inline constexpr std::uint8_t kFlagBit1 = 0x02;
inline constexpr std::uint8_t kOfflineFlag = 0x08;

// Any buffer of bytes (a std::string, a vector of bytes, an AreaRecord's array) seen as bytes.
template <typename Buffer>
concept ByteBuffer = std::ranges::contiguous_range<Buffer> &&
                     sizeof(std::ranges::range_value_t<Buffer>) == 1;

template <ByteBuffer Buffer>
std::span<std::uint8_t> bytesOf(Buffer& buffer) {
  return {reinterpret_cast<std::uint8_t*>(std::ranges::data(buffer)), std::ranges::size(buffer)};
}

template <ByteBuffer Buffer>
std::span<const std::uint8_t> bytesOf(const Buffer& buffer) {
  return {reinterpret_cast<const std::uint8_t*>(std::ranges::data(buffer)),
          std::ranges::size(buffer)};
}

// Record `index` (from 0) of a database's bytes; the caller has made sure it is whole.
std::span<const std::uint8_t> recordAt(std::span<const std::uint8_t> database, std::size_t index);
std::span<std::uint8_t> recordAt(std::span<std::uint8_t> database, std::size_t index);
std::size_t wholeRecordsIn(std::span<const std::uint8_t> database);

// 16-bit fields are signed, low byte first.
std::int16_t int16At(std::span<const std::uint8_t> record, std::size_t at);
void putInt16(std::span<std::uint8_t> record, std::size_t at, std::int16_t value);

std::uint8_t flagsOf(std::span<const std::uint8_t> record);
std::int16_t offlineCdOf(std::span<const std::uint8_t> record);
void putFlagsAndCd(std::span<std::uint8_t> record, std::uint8_t flags, std::int16_t offlineCd);

// What the pass marks: a whole record with flag bit 1 set and the offline flag clear.
bool isEligible(std::span<const std::uint8_t> record);
// The record as the pass leaves an eligible one: the offline flag set and the CD stored.
void markOnCd(std::span<std::uint8_t> record, std::int16_t cd);
// Every eligible whole record of a database marked; the bytes after the last one untouched.
void markDatabase(std::span<std::uint8_t> database, std::int16_t cd);

// The blank record the board software writes: each text field (and the filler) one NUL, then
// spaces; every number, flag and byte field zero.
std::vector<std::uint8_t> blankRecord();

// A record whose every byte follows a stream drawn from `seed`, so records made from two seeds
// never look alike: a record written to the wrong place, or a stray byte, shows.
std::vector<std::uint8_t> patternedRecord(std::uint32_t seed);

}  // namespace cdmark::oracle
