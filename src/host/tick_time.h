#pragma once
// Ticks of exactly 65536 / 1193182 s counted in whole microseconds, which keeps the exact tick
// arithmetic inside 64 bits for the whole range of the count; a tick boundary therefore falls
// on the first whole microsecond at or after the exact one.

#include <chrono>
#include <cstdint>

namespace cdmark::host {

namespace tick_time {
// The number of whole ticks in `elapsed`.
std::uint64_t ticksIn(std::chrono::microseconds elapsed);
// The first moment, counted from the epoch, at which the count is `tick`.
std::chrono::microseconds startOfTick(std::uint64_t tick);
// Where a wait for the next tick change, begun at `now`, ends.
std::chrono::microseconds nextTickChange(std::chrono::microseconds now);
}  // namespace tick_time

}  // namespace cdmark::host
