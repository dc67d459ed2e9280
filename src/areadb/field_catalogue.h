#pragma once
// The record's named fields, each once: its name, its kind and its place. The accessors of
// area_fields.h and every view of a record (farea's show, its comparison of two records) take
// their fields from here, in record order, so that a field is named and placed in one spot.
// The bytes no accessor covers (byteFields, the filler) are placed in area_layout alone.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "areadb/area_record.h"
#include "areadb/field_kinds.h"

namespace cdmark::field_catalogue {

template <typename Kind>
struct NamedField {
  std::string_view name;  // as the record's layout names the field
  Kind field;
};

using NamedText = NamedField<field_kinds::TextField>;
using NamedInt16 = NamedField<field_kinds::Int16Field>;
using NamedFlag = NamedField<field_kinds::FlagBit>;

namespace layout = area_layout;

inline constexpr NamedText kText1{"text1", field_kinds::TextField(layout::kText1)};
inline constexpr NamedText kText2{"text2", field_kinds::TextField(layout::kText2)};
inline constexpr NamedText kText3{"text3", field_kinds::TextField(layout::kText3)};
inline constexpr NamedText kText4{"text4", field_kinds::TextField(layout::kText4)};
inline constexpr NamedText kText5{"text5", field_kinds::TextField(layout::kText5)};
inline constexpr NamedText kText6{"text6", field_kinds::TextField(layout::kText6)};

// Entry `index` (1 to 10) of textArray; the caller has checked the index.
constexpr field_kinds::TextField textArrayField(std::int16_t index) {
  return field_kinds::TextField(layout::textArrayEntry(index));
}

// text1 to text6, then the ten entries of textArray: every text field in record order.
inline constexpr std::size_t kPlainTextCount = 6;
inline constexpr std::array<NamedText, kPlainTextCount + layout::kTextArrayEntries> kTextFields = {{
    kText1,
    kText2,
    kText3,
    kText4,
    kText5,
    kText6,
    {"textArray[1]", textArrayField(1)},
    {"textArray[2]", textArrayField(2)},
    {"textArray[3]", textArrayField(3)},
    {"textArray[4]", textArrayField(4)},
    {"textArray[5]", textArrayField(5)},
    {"textArray[6]", textArrayField(6)},
    {"textArray[7]", textArrayField(7)},
    {"textArray[8]", textArrayField(8)},
    {"textArray[9]", textArrayField(9)},
    {"textArray[10]", textArrayField(10)},
}};

inline constexpr NamedInt16 kNumber1{"number1", field_kinds::Int16Field(layout::kNumber1Offset)};
inline constexpr NamedInt16 kNumber2{"number2", field_kinds::Int16Field(layout::kNumber2Offset)};
inline constexpr NamedInt16 kNumber3{"number3", field_kinds::Int16Field(layout::kNumber3Offset)};
inline constexpr std::array<NamedInt16, 3> kNumbers = {{kNumber1, kNumber2, kNumber3}};

// The named bits of areaFlags, lowest first; bits 5 to 7 have no name and no accessor.
inline constexpr NamedFlag kFlagBit0{"flagBit0", field_kinds::FlagBit(layout::kFlagBit0Mask)};
inline constexpr NamedFlag kFlagBit1{"flagBit1", field_kinds::FlagBit(layout::kFlagBit1Mask)};
inline constexpr NamedFlag kFlagBit2{"flagBit2", field_kinds::FlagBit(layout::kFlagBit2Mask)};
inline constexpr NamedFlag kOfflineFlag{"offlineFlag",
                                        field_kinds::FlagBit(layout::kOfflineFlagMask)};
inline constexpr NamedFlag kFlagBit4{"flagBit4", field_kinds::FlagBit(layout::kFlagBit4Mask)};
inline constexpr std::array<NamedFlag, 5> kFlagBits = {
    {kFlagBit0, kFlagBit1, kFlagBit2, kOfflineFlag, kFlagBit4}};

inline constexpr NamedInt16 kOfflineCd{"offlineCd",
                                       field_kinds::Int16Field(layout::kOfflineCdOffset)};

}  // namespace cdmark::field_catalogue
