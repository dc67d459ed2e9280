#pragma once
// Area numbers for people: runs of consecutive numbers as ranges, "1-4, 7, 9-8200", so a list
// of thousands of areas stays one short line.

#include <cstdint>
#include <string>
#include <vector>

namespace cdmark::farea {

// `numbers` in ascending order, as a board's areas are visited.
std::string areaRanges(const std::vector<std::int64_t>& numbers);

}  // namespace cdmark::farea
