#pragma once
// The BIOS tick count on the monotonic clock: ticks of exactly 65536 / 1193182 s counted from
// the moment the clock was made, in whole microseconds (see tick_time.h).

#include <chrono>
#include <cstdint>

#include "host/tick_clock.h"

namespace cdmark::host {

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
