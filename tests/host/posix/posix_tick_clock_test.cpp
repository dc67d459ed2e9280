#include "host/posix/posix_tick_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

#include "host/tick_time.h"

namespace cdmark::host {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

TEST(TickTimeTest, FirstTicksFallWhereThePcCountsThem) {
  EXPECT_EQ(tick_time::startOfTick(0), microseconds(0));
  // 65536 / 1193182 s = 54925.4 us, so the count reaches 1 at the first whole microsecond after.
  EXPECT_EQ(tick_time::startOfTick(1), microseconds(54926));
  EXPECT_EQ(tick_time::startOfTick(18), microseconds(988658));  // 988657.2 exactly
  // 1193182 ticks last exactly 65536 seconds.
  EXPECT_EQ(tick_time::startOfTick(1193182), std::chrono::seconds(65536));
  EXPECT_EQ(tick_time::ticksIn(std::chrono::seconds(65536)), 1193182u);
}

TEST(TickTimeTest, CountChangesExactlyAtEachBoundary) {
  // Around the first ticks, the ends of the arithmetic's blocks, and the top of the 32-bit count.
  const std::uint64_t ticks[] = {1,          2,          18,         596590,    596591,
                                 596592,     1193181,    1193182,    1193183,   1573040,
                                 4294967294, 4294967295, 4294967296, 8589934592};
  for (const std::uint64_t tick : ticks) {
    SCOPED_TRACE(tick);
    const microseconds start = tick_time::startOfTick(tick);
    EXPECT_EQ(tick_time::ticksIn(start), tick);
    EXPECT_EQ(tick_time::ticksIn(start - microseconds(1)), tick - 1);
    EXPECT_EQ(tick_time::nextTickChange(start - microseconds(1)), start);
    EXPECT_EQ(tick_time::nextTickChange(start), tick_time::startOfTick(tick + 1));
  }
}

TEST(TickTimeTest, NoTimeIsNoTick) {
  EXPECT_EQ(tick_time::ticksIn(microseconds(0)), 0u);
  EXPECT_EQ(tick_time::ticksIn(microseconds(-5)), 0u);
  EXPECT_EQ(tick_time::ticksIn(microseconds(54925)), 0u);
}

// The pause after a beep is a wait for eight changes of the count. Wherever within a tick it
// begins, it lasts more than seven ticks (0.3845 s) and at most eight (0.4394 s): the PC's
// "0.385 to 0.44 seconds", in round figures.
TEST(TickTimeTest, WaitForEightChangesLastsSevenToEightTicks) {
  const microseconds sevenTicks(384478);  // 384477.8 exactly
  const microseconds eightTicks(439404);  // 439403.2 exactly
  const microseconds tickStart = tick_time::startOfTick(1000);
  const microseconds beginnings[] = {
      tickStart,                                         // just as the count changed
      tickStart + microseconds(1),                       // a moment after
      tickStart + microseconds(27000),                   // mid-tick
      tick_time::startOfTick(1001) - microseconds(600),  // shortly before the next change
      tick_time::startOfTick(1001) - microseconds(1),    // just before it
      microseconds(0),
  };
  for (const microseconds begin : beginnings) {
    SCOPED_TRACE(begin.count());
    microseconds now = begin;
    for (int change = 0; change < 8; ++change) now = tick_time::nextTickChange(now);
    EXPECT_GE(now - begin, sevenTicks);
    EXPECT_LE(now - begin, eightTicks);
    // Begun at least 0.6 ms before a change, the wait is 0.385 s or longer.
    if (tick_time::nextTickChange(begin) - begin >= microseconds(600)) {
      EXPECT_GE(now - begin, milliseconds(385));
    }
  }
}

TEST(PosixTickClockTest, CountStartsAtZeroAndWaitingChangesIt) {
  PosixTickClock clock;
  const std::uint32_t before = clock.ticks();
  EXPECT_LE(before, 1u);  // counted from the clock's making
  clock.waitForTickChange();
  EXPECT_GT(clock.ticks(), before);
}

}  // namespace
}  // namespace cdmark::host
