/*
 * Stretches each run while the next number is exactly one higher: 1, 2, 3, 7 gives "1-3, 7". A
 * repeated number starts a new run: "5, 5".
 */
#include "farea/area_ranges.h"

#include <cstddef>

namespace cdmark::farea {

std::string areaRanges(const std::vector<std::int64_t>& numbers) {
  std::string out;
  for (std::size_t first = 0; first < numbers.size();) {
    std::size_t last = first;
    while (last + 1 < numbers.size() && numbers[last + 1] == numbers[last] + 1) ++last;
    if (!out.empty()) out += ", ";
    out += std::to_string(numbers[first]);
    if (last > first) {
      out += '-';
      out += std::to_string(numbers[last]);
    }
    first = last + 1;
  }
  return out;
}

}  // namespace cdmark::farea
