/*
 * Turns an area's flag byte into named bits: one list takes the low bits through the catalogue's
 * accessors and the rest from the raw byte, and the names of set bits are filtered from that same
 * list, so both results share order and spelling.
 */
#include "farea/flag_names.h"

#include <array>
#include <string_view>

#include "areadb/field_catalogue.h"

namespace cdmark::farea {
namespace {

// Bits 5 to 7 have no accessor and no name in the catalogue, so they come from the byte itself.
constexpr std::array<std::string_view, 3> kUnnamedBits = {"bit5", "bit6", "bit7"};
constexpr int kFirstUnnamedBit = 5;

}  // namespace

std::uint8_t areaFlagsOf(const AreaRecord& record) {
  return record.bytes[area_layout::kAreaFlagsOffset];
}

std::vector<FlagBitState> everyFlagBit(const AreaRecord& record) {
  std::vector<FlagBitState> bits;
  for (const field_catalogue::NamedFlag& flag : field_catalogue::kFlagBits) {
    bits.push_back({std::string(flag.name), flag.field.get(record) == 1});
  }
  for (std::size_t i = 0; i < kUnnamedBits.size(); ++i) {
    const int bit = kFirstUnnamedBit + static_cast<int>(i);
    // The shift binds tighter than the mask: for a byte of 0x40, i = 1 gives bit 6, 0x40 >> 6 & 1
    // is 1, and "bit6" is set.
    bits.push_back({std::string(kUnnamedBits[i]), (areaFlagsOf(record) >> bit & 1) != 0});
  }
  return bits;
}

std::vector<std::string> setFlagNames(const AreaRecord& record) {
  std::vector<std::string> names;
  for (const FlagBitState& bit : everyFlagBit(record)) {
    if (bit.set) names.push_back(bit.name);
  }
  return names;
}

}  // namespace cdmark::farea
