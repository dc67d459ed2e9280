/*
 * Gives access to the record bytes shown raw, and writes a byte as hex. The byte fields are copied
 * out, while the filler is a view into the record and must not outlive it.
 */
#include "farea/raw_fields.h"

#include <algorithm>

namespace cdmark::farea {

std::array<std::uint8_t, area_layout::kByteFieldsCount> byteFieldsOf(const AreaRecord& record) {
  std::array<std::uint8_t, area_layout::kByteFieldsCount> fields{};
  std::copy_n(record.bytes.begin() + area_layout::kByteFieldsOffset, fields.size(), fields.begin());
  return fields;
}

std::span<const std::uint8_t> fillerOf(const AreaRecord& record) {
  return std::span<const std::uint8_t>(record.bytes)
      .subspan(area_layout::kFillerOffset, area_layout::kFillerSize);
}

bool fillerIsBlank(const AreaRecord& record) {
  // Built on the first call and kept for later ones.
  static const AreaRecord blank = blankAreaRecord();
  const auto ours = fillerOf(record);
  // Both views have kFillerSize bytes, so the second needs no end.
  return std::equal(ours.begin(), ours.end(), fillerOf(blank).begin());
}

// The high four bits come first: 0x3C gives 3 and 12, so "3C".
std::string hexByte(std::uint8_t byte) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[byte >> 4], kDigits[byte & 0x0F]};
}

}  // namespace cdmark::farea
