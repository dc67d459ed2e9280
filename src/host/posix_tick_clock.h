#pragma once
// The BIOS tick count on the monotonic clock: ticks of exactly 65536 / 1193182 s counted from
// the moment the clock was made. Time is taken in whole microseconds, which keeps the exact
// tick arithmetic inside 64 bits for the whole range of the count; a tick boundary therefore
// falls on the first whole microsecond at or after the exact one.

#include <chrono>
#include <cstdint>

#include "host/tick_clock.h"

namespace cdmark::host {

namespace tick_time {
// The number of whole ticks in `elapsed`.
std::uint64_t ticksIn(std::chrono::microseconds elapsed);
// The first moment, counted from the epoch, at which the count is `tick`.
std::chrono::microseconds startOfTick(std::uint64_t tick);
// Where a wait for the next tick change, begun at `now`, ends.
std::chrono::microseconds nextTickChange(std::chrono::microseconds now);
}  // namespace tick_time

class PosixTickClock final : public TickClock {
 public:
  PosixTickClock();
  std::uint32_t ticks() override;
  void waitForTickChange() override;

 private:
  std::chrono::microseconds sinceEpoch() const;
  std::chrono::nanoseconds epoch_;  // CLOCK_MONOTONIC at construction
};

}  // namespace cdmark::host
