#include "host/tick_time.h"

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

}  // namespace cdmark::host
