// File numbers: the smallest free one from 1 upward, whatever was opened and closed before.

#include "areadb/file_number_table.h"

#include <gtest/gtest.h>

namespace cdmark {
namespace {

// Drives a table that maps file numbers to host file handles. smallestFreeNumber only proposes a
// number; it is taken once add is called with it, and remove frees it again and hands back its
// handle. Every test starts from its own empty table.
TEST(FileNumberTableTest, SmallestFreeNumberFillsTheFirstGap) {
  FileNumberTable table;
  EXPECT_EQ(table.smallestFreeNumber(), 1);
  table.add(1, 10);
  table.add(2, 11);
  table.add(3, 12);
  EXPECT_EQ(table.smallestFreeNumber(), 4);
  EXPECT_EQ(table.remove(2), 11);
  EXPECT_EQ(table.smallestFreeNumber(), 2);
  EXPECT_EQ(table.find(2), std::nullopt);
  EXPECT_EQ(table.find(3), 12);
  EXPECT_EQ(table.openCount(), 2u);
}

TEST(FileNumberTableTest, UnknownNumbersFindAndRemoveNothing) {
  FileNumberTable table;
  table.add(1, 10);
  // Zero, a negative, an unused number and the largest one must all miss, leaving the open file
  // alone.
  for (const std::int16_t number : {0, -1, 2, 32767}) {
    EXPECT_EQ(table.find(number), std::nullopt);
    EXPECT_EQ(table.remove(number), std::nullopt);
  }
  EXPECT_EQ(table.openCount(), 1u);
}

TEST(FileNumberTableTest, RemoveAllHandsBackEveryOpenFile) {
  FileNumberTable table;
  table.add(1, 10);
  table.add(2, 11);
  table.remove(1);
  table.add(1, 12);
  // Handles come back in number order, not in the order of adding: 12 now sits at number 1, ahead
  // of 11 at number 2.
  EXPECT_EQ(table.removeAll(), (std::vector<host::FileHandle>{12, 11}));
  EXPECT_EQ(table.openCount(), 0u);
  EXPECT_EQ(table.smallestFreeNumber(), 1);
}

TEST(FileNumberTableTest, NoNumberIsLeftWhenAllPositiveSixteenBitNumbersAreTaken) {
  FileNumberTable table;
  // The counter is 32 bits wide because a 16-bit one could never pass 32767 to end the loop.
  for (std::int32_t number = 1; number <= FileNumberTable::kLastNumber; ++number) {
    table.add(static_cast<std::int16_t>(number), 100);
  }
  EXPECT_EQ(table.smallestFreeNumber(), FileNumberTable::kNoNumber);
  table.remove(32767);
  EXPECT_EQ(table.smallestFreeNumber(), 32767);
}

}  // namespace
}  // namespace cdmark
