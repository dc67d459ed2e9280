#pragma once
// Every area of a board as farea list shows it, read once and kept small: its text1, its
// areaFlags byte, offlineCd and what a marking run would do with it, and the names of every
// flag byte met. A listing is whole before one line of it is written, so a read that fails
// midway leaves nothing half shown.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "areadb/area_record.h"
#include "farea/board_file.h"
#include "farea/marking_verdict.h"

namespace cdmark::farea {

// The decoded text1 of an area, held in place: a listing keeps one for every area of the
// board, and a string of its own for each would cost an allocation per area.
class InlineText1 {
 public:
  // text1 as its getter reads it, taken straight from the record.
  explicit InlineText1(const AreaRecord& record);
  std::string_view view() const { return {bytes_.data(), length_}; }

 private:
  std::array<char, area_layout::kText1.size> bytes_;
  std::uint8_t length_;
};

struct ListedArea {
  InlineText1 text1;
  std::uint8_t areaFlags;
  AreaState state;
  std::int16_t offlineCd;
};

// The names of the set bits depend on the areaFlags byte alone, so those of each byte met are
// made once, from the first record that has it.
class FlagNames {
 public:
  void meet(const AreaRecord& record);
  // For a byte met: the names joined by ",", or "-" when no bit is set.
  const std::string& joined(std::uint8_t areaFlags) const { return *joined_[areaFlags]; }
  // For a byte met: the names, lowest bit first.
  const std::vector<std::string>& names(std::uint8_t areaFlags) const { return *names_[areaFlags]; }

 private:
  std::array<std::optional<std::string>, 256> joined_;
  std::array<std::optional<std::vector<std::string>>, 256> names_;
};

struct AreaListing {
  std::vector<ListedArea> areas;  // area n at n - 1
  FlagNames flagNames;
};

// Areas 1 to areaCount, read in order; on a board cdmark refuses, no area is one it would mark.
AreaListing listingOf(BoardFile& database, bool boardRefused);

}  // namespace cdmark::farea
