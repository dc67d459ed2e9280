// The database's numbers are types of their own: a record number, a CD number and a byte offset
// cannot stand in for one another, nor a plain number for any of them, and a record's place is
// found from its number in one way.

#include "areadb/area_numbers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <type_traits>

#include "areadb/area_fields.h"
#include "areadb/area_file.h"
#include "areadb/area_record.h"
#include "host/byte_offset.h"
#include "host/file_system.h"

namespace cdmark {
namespace {

static_assert(!std::is_convertible_v<RecordNumber, CdNumber>);
static_assert(!std::is_convertible_v<CdNumber, RecordNumber>);
static_assert(!std::is_convertible_v<RecordNumber, host::ByteOffset>);
static_assert(!std::is_convertible_v<std::int16_t, RecordNumber>);
static_assert(!std::is_convertible_v<std::int16_t, CdNumber>);
static_assert(!std::is_convertible_v<std::int64_t, host::ByteOffset>);

// The swaps a caller could make by mistake.
static_assert(std::is_invocable_v<decltype(&setOfflineCd), AreaFile&, CdNumber>);
static_assert(!std::is_invocable_v<decltype(&setOfflineCd), AreaFile&, RecordNumber>);
static_assert(!std::is_invocable_v<decltype(&AreaFile::openAndReadArea), AreaFile&, CdNumber>);
static_assert(!std::is_invocable_v<decltype(&writeBlankArea), AreaFile&, CdNumber>);
static_assert(!std::is_invocable_v<decltype(&host::FileSystem::readAt), host::FileSystem&,
                                   host::FileHandle, RecordNumber, std::span<std::uint8_t>>);
static_assert(!std::is_invocable_v<decltype(&host::FileSystem::writeAt), host::FileSystem&,
                                   host::FileHandle, std::int64_t, std::span<const std::uint8_t>>);

TEST(AreaNumbersTest, ARecordLiesItsNumberLessOneRecordsFromTheStart) {
  EXPECT_EQ(area_layout::recordPlace(kFirstRecord), host::ByteOffset(0));
  EXPECT_EQ(area_layout::recordPlace(RecordNumber(2)), host::ByteOffset(4096));
  EXPECT_EQ(area_layout::recordPlace(RecordNumber(32767)), host::ByteOffset(32766LL * 4096));
  // farea reads boards longer than any 16-bit number reaches.
  EXPECT_EQ(area_layout::recordPlace(RecordNumber(1'000'000)), host::ByteOffset(999'999LL * 4096));
}

TEST(AreaNumbersTest, OnlyANumberFromOneOnNamesARecord) {
  EXPECT_TRUE(kFirstRecord.namesARecord());
  EXPECT_FALSE(RecordNumber(0).namesARecord());
  EXPECT_FALSE(RecordNumber(-32768).namesARecord());
  EXPECT_EQ(kFirstRecord.next(), RecordNumber(2));
}

TEST(AreaNumbersTest, AnOffsetMovesOnByALength) {
  EXPECT_EQ(host::ByteOffset(4096) + 10, host::ByteOffset(4106));
  EXPECT_LT(host::ByteOffset(1), host::ByteOffset(2));
}

}  // namespace
}  // namespace cdmark
