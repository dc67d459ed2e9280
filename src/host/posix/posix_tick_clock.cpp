#include "host/posix/posix_tick_clock.h"

#include <time.h>

#include <cerrno>

#include "host/tick_time.h"

namespace cdmark::host {
namespace {

std::chrono::nanoseconds monotonicNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

timespec toTimespec(std::chrono::nanoseconds time) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(time);
  timespec result{};
  result.tv_sec = static_cast<time_t>(seconds.count());
  result.tv_nsec = static_cast<long>((time - seconds).count());
  return result;
}

}  // namespace

PosixTickClock::PosixTickClock() : epoch_(monotonicNow()) {}

std::chrono::microseconds PosixTickClock::sinceEpoch() const {
  return std::chrono::duration_cast<std::chrono::microseconds>(monotonicNow() - epoch_);
}

std::uint32_t PosixTickClock::ticks() {
  // The BIOS count is 32 bits wide as well; it would take 7.5 years to wrap.
  return static_cast<std::uint32_t>(tick_time::ticksIn(sinceEpoch()));
}

void PosixTickClock::waitForTickChange() {
  const timespec wakeAt = toTimespec(epoch_ + tick_time::nextTickChange(sinceEpoch()));
  // An absolute wake-up time makes a restart after a signal resume the same wait.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wakeAt, nullptr) == EINTR) {
  }
}

}  // namespace cdmark::host
