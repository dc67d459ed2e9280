#pragma once
// One record of FAREA.DAT, byte for byte as the bulletin-board software stores it. The program
// gives meaning to offlineCd and to two bits of areaFlags only; every other field is known by
// its place and size, and every byte no accessor covers passes through a read and a write
// unchanged.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "areadb/area_numbers.h"
#include "console/text.h"
#include "host/byte_offset.h"

namespace cdmark {

namespace area_layout {

inline constexpr std::size_t kRecordSize = 4096;

// A text field of `size` bytes holds at most size - 1 characters, a NUL, then spaces.
struct TextFieldPlace {
  std::size_t offset;
  std::size_t size;
};

inline constexpr TextFieldPlace kText1{0, 41};
inline constexpr TextFieldPlace kText2{41, 81};
inline constexpr TextFieldPlace kText3{122, 81};
inline constexpr TextFieldPlace kText4{203, 81};
inline constexpr TextFieldPlace kText5{284, 81};
inline constexpr TextFieldPlace kText6{365, 81};

inline constexpr std::size_t kTextArrayOffset = 446;
inline constexpr std::size_t kTextArrayEntrySize = 81;
inline constexpr std::int16_t kTextArrayEntries = 10;

// 16-bit signed fields, low byte first.
inline constexpr std::size_t kNumber1Offset = 1256;
inline constexpr std::size_t kNumber2Offset = 1258;
inline constexpr std::size_t kNumber3Offset = 1260;
inline constexpr std::size_t kOfflineCdOffset = 1272;

inline constexpr std::size_t kAreaFlagsOffset = 1262;
inline constexpr std::uint8_t kFlagBit0Mask = 0x01;
inline constexpr std::uint8_t kFlagBit1Mask = 0x02;
inline constexpr std::uint8_t kFlagBit2Mask = 0x04;
inline constexpr std::uint8_t kOfflineFlagMask = 0x08;
inline constexpr std::uint8_t kFlagBit4Mask = 0x10;

inline constexpr std::size_t kByteFieldsOffset = 1263;
inline constexpr std::size_t kByteFieldsCount = 9;

inline constexpr std::size_t kFillerOffset = 1274;
inline constexpr std::size_t kFillerSize = 2822;

// Where record n lies: (n - 1) * 4096 bytes from the start of the file. Every read and write
// of a record finds its place here.
constexpr host::ByteOffset recordPlace(RecordNumber n) {
  return host::ByteOffset((n.value() - 1) * static_cast<std::int64_t>(kRecordSize));
}

// Entry index (1 to 10) of textArray; the caller has checked the index.
constexpr TextFieldPlace textArrayEntry(std::int16_t index) {
  return {kTextArrayOffset + kTextArrayEntrySize * static_cast<std::size_t>(index - 1),
          kTextArrayEntrySize};
}

// The fields lie back to back with no gaps.
static_assert(kText6.offset + kText6.size == kTextArrayOffset);
static_assert(kTextArrayOffset + kTextArrayEntrySize * kTextArrayEntries == kNumber1Offset);
static_assert(kNumber3Offset + 2 == kAreaFlagsOffset);
static_assert(kByteFieldsOffset + kByteFieldsCount == kOfflineCdOffset);
static_assert(kOfflineCdOffset + 2 == kFillerOffset);
static_assert(kFillerOffset + kFillerSize == kRecordSize);

}  // namespace area_layout

struct AreaRecord {
  std::array<std::uint8_t, area_layout::kRecordSize> bytes{};
};

// The text cut to size - 1 characters, one NUL, then spaces to the end of the field.
void encodeTextField(std::span<std::uint8_t> field, const Text& text);
// The field without its trailing spaces and NULs, then without its leading spaces. An inner
// NUL and whatever follows it stay part of the text.
Text decodeTextField(std::span<const std::uint8_t> field);
// The same bytes seen where they lie in the record, for a reader that makes no copy.
std::string_view decodedTextFieldView(std::span<const std::uint8_t> field);

std::int16_t decodeInt16(std::span<const std::uint8_t, 2> field);
void encodeInt16(std::span<std::uint8_t, 2> field, std::int16_t value);

// Every text field (and the filler) blank, every number, flag and byte field 0.
AreaRecord blankAreaRecord();

}  // namespace cdmark
