#pragma once
// The PC's tick count: 1193182 / 65536 ticks a second (about 54.9 ms each), never going back.

#include <cstdint>

namespace cdmark::host {

inline constexpr double kTicksPerSecond = 1193182.0 / 65536.0;

class TickClock {
 public:
  virtual ~TickClock() = default;
  virtual std::uint32_t ticks() = 0;
  // Returns once the tick count has changed from what it was on the call.
  virtual void waitForTickChange() = 0;
};

}  // namespace cdmark::host
