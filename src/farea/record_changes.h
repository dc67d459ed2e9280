#pragma once
// What differs between two versions of one area's record, field by field in record order. Texts
// are compared by their bytes, so a change that the getter reads as the same text still shows.
// The flag bits are compared one by one, by name.

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "areadb/area_record.h"
#include "console/text.h"

namespace cdmark::farea {

struct NumberChange {  // number1 to number3, offlineCd, and each flag bit as 0 or 1
  std::string field;
  std::int64_t before;
  std::int64_t after;
};

struct TextChange {
  std::string field;
  Text before;  // as the getter reads the field
  Text after;
};

struct ByteChange {  // one of byteFields, "byteFields[1]" to "byteFields[9]"
  std::string field;
  std::uint8_t before;
  std::uint8_t after;
};

struct FillerChange {
  std::size_t differingBytes;
  std::size_t firstOffset;  // from the start of the record
};

using FieldChange = std::variant<NumberChange, TextChange, ByteChange, FillerChange>;

std::vector<FieldChange> fieldChanges(const AreaRecord& before, const AreaRecord& after);

}  // namespace cdmark::farea
