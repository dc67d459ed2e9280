#include "farea/flag_names.h"

#include <array>

#include "areadb/area_fields.h"

namespace cdmark::farea {
namespace {

struct NamedFlag {
  const char* name;
  bool (*isSet)(const AreaRecord&);
};

// Bits 5 to 7 have no accessor, so they come from the byte itself.
template <int bit>
bool unnamedBitSet(const AreaRecord& record) {
  return (areaFlagsOf(record) >> bit & 1) != 0;
}

// Lowest bit first.
const std::array<NamedFlag, 8> kFlags = {{
    {"flagBit0", [](const AreaRecord& r) { return record_fields::getFlagBit0(r) == 1; }},
    {"flagBit1", [](const AreaRecord& r) { return record_fields::getFlagBit1(r) == 1; }},
    {"flagBit2", [](const AreaRecord& r) { return record_fields::getFlagBit2(r) == 1; }},
    {"offlineFlag", [](const AreaRecord& r) { return record_fields::getOfflineFlag(r) == 1; }},
    {"flagBit4", [](const AreaRecord& r) { return record_fields::getFlagBit4(r) == 1; }},
    {"bit5", unnamedBitSet<5>},
    {"bit6", unnamedBitSet<6>},
    {"bit7", unnamedBitSet<7>},
}};

}  // namespace

std::uint8_t areaFlagsOf(const AreaRecord& record) {
  return record.bytes[area_layout::kAreaFlagsOffset];
}

std::vector<FlagBitState> everyFlagBit(const AreaRecord& record) {
  std::vector<FlagBitState> bits;
  for (const NamedFlag& flag : kFlags) bits.push_back({flag.name, flag.isSet(record)});
  return bits;
}

std::vector<std::string> setFlagNames(const AreaRecord& record) {
  std::vector<std::string> names;
  for (const NamedFlag& flag : kFlags) {
    if (flag.isSet(record)) names.emplace_back(flag.name);
  }
  return names;
}

}  // namespace cdmark::farea
