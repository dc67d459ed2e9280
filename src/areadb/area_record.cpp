/*
 * Turns the fixed-width fields of a record into Text and 16-bit numbers and back, and builds a
 * blank record. The encoders write only inside the span they are given, so the caller picks the
 * place and the record's other bytes stay as they were. Text is decoded as a view into the
 * record's bytes, which decodeTextField then turns into a Text.
 */
#include "areadb/area_record.h"

#include <algorithm>

namespace cdmark {
namespace {

constexpr std::uint8_t kNul = 0x00;
constexpr std::uint8_t kSpace = 0x20;

std::span<std::uint8_t> placeIn(AreaRecord& record, area_layout::TextFieldPlace place) {
  return std::span<std::uint8_t>(record.bytes).subspan(place.offset, place.size);
}

}  // namespace

void encodeTextField(std::span<std::uint8_t> field, const Text& text) {
  // A 41-byte field takes at most 40 characters, leaving one byte for the NUL. The field must not
  // be empty, since size() - 1 would wrap.
  const std::size_t length = std::min(text.size(), field.size() - 1);
  std::copy_n(text.begin(), length, field.begin());
  field[length] = kNul;
  std::fill(field.begin() + static_cast<std::ptrdiff_t>(length) + 1, field.end(), kSpace);
}

std::string_view decodedTextFieldView(std::span<const std::uint8_t> field) {
  // Spaces and NULs go in any mix, so "AB", a NUL and 38 spaces gives "AB"; a blank field gives an
  // empty view.
  std::size_t end = field.size();
  while (end > 0 && (field[end - 1] == kSpace || field[end - 1] == kNul)) --end;
  std::size_t start = 0;
  while (start < end && field[start] == kSpace) ++start;
  return {reinterpret_cast<const char*>(field.data()) + start, end - start};
}

Text decodeTextField(std::span<const std::uint8_t> field) {
  return Text(decodedTextFieldView(field));
}

std::int16_t decodeInt16(std::span<const std::uint8_t, 2> field) {
  // Bytes 0x34, 0x12 give 0x1234, and 0xFF, 0xFF give -1.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(field[0] | (field[1] << 8)));
}

void encodeInt16(std::span<std::uint8_t, 2> field, std::int16_t value) {
  const auto bits = static_cast<std::uint16_t>(value);
  field[0] = static_cast<std::uint8_t>(bits & 0xFF);
  field[1] = static_cast<std::uint8_t>(bits >> 8);
}

AreaRecord blankAreaRecord() {
  using namespace area_layout;
  AreaRecord record;  // numbers, flags and byte fields are zero bytes
  for (const TextFieldPlace text : {kText1, kText2, kText3, kText4, kText5, kText6}) {
    encodeTextField(placeIn(record, text), Text());
  }
  for (std::int16_t index = 1; index <= kTextArrayEntries; ++index) {
    encodeTextField(placeIn(record, textArrayEntry(index)), Text());
  }
  // The filler is blanked the way a text field is: one NUL, then spaces.
  encodeTextField(placeIn(record, {kFillerOffset, kFillerSize}), Text());
  return record;
}

}  // namespace cdmark
