#include "host/windows/windows_tick_clock.h"

#include <windows.h>
// Declares timeBeginPeriod; needs windows.h first.
#include <timeapi.h>

#include "host/tick_time.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace cdmark::host {
namespace {

std::int64_t counterNow() {
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

}  // namespace

WindowsTickClock::WindowsTickClock() : epoch_(counterNow()) {
  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);
  frequency_ = frequency.QuadPart > 0 ? frequency.QuadPart : 1;
  timer_ = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                  TIMER_ALL_ACCESS);
  if (timer_ == nullptr) {
    // Older systems know no high-resolution timer; a 1 ms system period serves instead.
    timer_ = CreateWaitableTimerW(nullptr, TRUE, nullptr);
    coarseTimer_ = timeBeginPeriod(1) == TIMERR_NOERROR;
  }
}

WindowsTickClock::~WindowsTickClock() {
  if (timer_ != nullptr) CloseHandle(timer_);
  if (coarseTimer_) timeEndPeriod(1);
}

std::chrono::microseconds WindowsTickClock::sinceEpoch() const {
  const std::int64_t counts = counterNow() - epoch_;
  // Split so that counts * 1000000 cannot overflow, whatever the counter's frequency.
  const std::int64_t seconds = counts / frequency_;
  const std::int64_t rest = counts % frequency_;
  return std::chrono::microseconds(seconds * 1000000 + rest * 1000000 / frequency_);
}

std::uint32_t WindowsTickClock::ticks() {
  // The BIOS count is 32 bits wide as well; it would take 7.5 years to wrap.
  return static_cast<std::uint32_t>(tick_time::ticksIn(sinceEpoch()));
}

void WindowsTickClock::waitForTickChange() {
  const std::chrono::microseconds wakeAt = tick_time::nextTickChange(sinceEpoch());
  // A timer may wake a little early; the wait goes on until the count has really changed.
  for (std::chrono::microseconds now = sinceEpoch(); now < wakeAt; now = sinceEpoch()) {
    sleepFor(wakeAt - now);
  }
}

void WindowsTickClock::sleepFor(std::chrono::microseconds span) {
  if (timer_ == nullptr) {
    Sleep(static_cast<DWORD>(span.count() / 1000 + 1));
    return;
  }
  LARGE_INTEGER due{};
  due.QuadPart = -span.count() * 10;  // relative, in 100 ns units
  if (!SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE)) {
    Sleep(static_cast<DWORD>(span.count() / 1000 + 1));
    return;
  }
  WaitForSingleObject(timer_, INFINITE);
}

}  // namespace cdmark::host
