#pragma once
// The BIOS tick count on Windows: the performance counter, in ticks of exactly 65536 / 1193182 s
// counted from the moment the clock was made (see tick_time.h). A wait for the next tick sleeps
// on a high-resolution waitable timer: the default 15.6 ms timer tick would stretch a wait of
// eight tick changes past what a beep's spacing allows.

#include <chrono>
#include <cstdint>

#include "host/tick_clock.h"

namespace cdmark::host {

class WindowsTickClock final : public TickClock {
 public:
  WindowsTickClock();
  ~WindowsTickClock() override;
  WindowsTickClock(const WindowsTickClock&) = delete;
  WindowsTickClock& operator=(const WindowsTickClock&) = delete;

  std::uint32_t ticks() override;
  void waitForTickChange() override;

 private:
  std::chrono::microseconds sinceEpoch() const;
  void sleepFor(std::chrono::microseconds span);

  std::int64_t epoch_ = 0;      // the performance counter at construction
  std::int64_t frequency_ = 1;  // its counts per second
  void* timer_ = nullptr;
  bool coarseTimer_ = false;  // no high-resolution timer: the system's timer period raised
};

}  // namespace cdmark::host
