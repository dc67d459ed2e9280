#pragma once
// The bytes of a record that no accessor covers, as a viewer shows them: the nine byteFields,
// and the filler, which a blank record holds as one NUL and spaces. cdmark passes them through
// unchanged; seeing them lets an operator check that it did.

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "areadb/area_record.h"

namespace cdmark::farea {

std::array<std::uint8_t, area_layout::kByteFieldsCount> byteFieldsOf(const AreaRecord& record);

std::span<const std::uint8_t> fillerOf(const AreaRecord& record);
// The filler holds what a blank record holds there.
bool fillerIsBlank(const AreaRecord& record);

// Two hex digits in capitals: "0A".
std::string hexByte(std::uint8_t byte);

}  // namespace cdmark::farea
