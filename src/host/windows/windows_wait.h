#pragma once
// A wait as the Windows calls take it (WaitForSingleObject, Sleep): milliseconds in a DWORD,
// none for a wait that is already over, and the longest short of INFINITE for one longer than
// that, so that no wait ever becomes one without end (nor wraps round to none).

#include <windows.h>

#include <chrono>

namespace cdmark::host {

inline DWORD waitMilliseconds(std::chrono::milliseconds wait) {
  constexpr DWORD kLongest = INFINITE - 1;
  if (wait.count() <= 0) return 0;
  if (wait.count() > static_cast<std::chrono::milliseconds::rep>(kLongest)) return kLongest;
  return static_cast<DWORD>(wait.count());
}

}  // namespace cdmark::host
