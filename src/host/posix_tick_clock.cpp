#include "host/posix_tick_clock.h"

#include <time.h>

#include <cerrno>

namespace cdmark::host {
namespace tick_time {
namespace {

// One tick is 65536 / 1193182 s = 32768000000 / 596591 us, in lowest terms: 596591 ticks last
// exactly 32768 s. Whole blocks of that length are counted apart, so no product overflows.
constexpr std::uint64_t kTicksPerBlock = 596591;
constexpr std::uint64_t kMicrosecondsPerBlock = 32768000000;

}  // namespace

std::uint64_t ticksIn(std::chrono::microseconds elapsed) {
  if (elapsed.count() <= 0) return 0;
  const auto us = static_cast<std::uint64_t>(elapsed.count());
  const std::uint64_t blocks = us / kMicrosecondsPerBlock;
  const std::uint64_t rest = us % kMicrosecondsPerBlock;
  return blocks * kTicksPerBlock + rest * kTicksPerBlock / kMicrosecondsPerBlock;
}

std::chrono::microseconds startOfTick(std::uint64_t tick) {
  const std::uint64_t blocks = tick / kTicksPerBlock;
  const std::uint64_t rest = tick % kTicksPerBlock;
  const std::uint64_t restUs = (rest * kMicrosecondsPerBlock + kTicksPerBlock - 1) / kTicksPerBlock;
  return std::chrono::microseconds(
      static_cast<std::chrono::microseconds::rep>(blocks * kMicrosecondsPerBlock + restUs));
}

std::chrono::microseconds nextTickChange(std::chrono::microseconds now) {
  return startOfTick(ticksIn(now) + 1);
}

}  // namespace tick_time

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
