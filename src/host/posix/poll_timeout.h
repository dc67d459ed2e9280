#pragma once
// A wait as poll() takes it: milliseconds in an int, none for a wait that is already over, and
// the longest an int holds for one longer than that.

#include <chrono>
#include <climits>

namespace cdmark::host {

inline int pollTimeout(std::chrono::milliseconds wait) {
  if (wait.count() <= 0) return 0;
  return wait.count() > INT_MAX ? INT_MAX : static_cast<int>(wait.count());
}

}  // namespace cdmark::host
