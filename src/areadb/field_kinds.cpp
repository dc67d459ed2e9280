/*
 * Reads and writes single fields in a record's byte array. A field object holds only its place or
 * mask and the record is passed to each call, so one constant object serves every record. Text and
 * numbers go through the encoders of area_record, while flags work on one byte they share.
 */
#include "areadb/field_kinds.h"

#include <span>

namespace cdmark::field_kinds {
namespace {

std::span<std::uint8_t, 2> int16At(AreaRecord& record, std::size_t offset) {
  // first<2> turns the run-time span into the fixed-size one the number codecs take; offset must
  // leave two bytes in the record.
  return std::span<std::uint8_t>(record.bytes).subspan(offset).first<2>();
}

std::span<const std::uint8_t, 2> int16At(const AreaRecord& record, std::size_t offset) {
  return std::span<const std::uint8_t>(record.bytes).subspan(offset).first<2>();
}

}  // namespace

void shortenToFit(Text& text, area_layout::TextFieldPlace place) {
  if (text.size() > place.size - 1) text.resize(place.size - 1);
}

Text TextField::get(const AreaRecord& record) const { return Text(view(record)); }

std::string_view TextField::view(const AreaRecord& record) const {
  return decodedTextFieldView(
      std::span<const std::uint8_t>(record.bytes).subspan(place_.offset, place_.size));
}

void TextField::set(AreaRecord& record, Text& text) const {
  shortenToFit(text, place_);
  encodeTextField(std::span<std::uint8_t>(record.bytes).subspan(place_.offset, place_.size), text);
}

std::int16_t Int16Field::get(const AreaRecord& record) const {
  return decodeInt16(int16At(record, offset_));
}

void Int16Field::set(AreaRecord& record, std::int16_t value) const {
  encodeInt16(int16At(record, offset_), value);
}

std::int16_t FlagBit::get(const AreaRecord& record) const {
  return (record.bytes[area_layout::kAreaFlagsOffset] & mask_) != 0 ? 1 : 0;
}

void FlagBit::set(AreaRecord& record, std::int16_t value) const {
  std::uint8_t& flags = record.bytes[area_layout::kAreaFlagsOffset];
  // With mask 0x08, flags 0x0A become 0x02 for value 0 and stay 0x0A for value 1.
  if (value == 0) flags = static_cast<std::uint8_t>(flags & ~mask_);
  if (value == 1) flags = static_cast<std::uint8_t>(flags | mask_);
}

}  // namespace cdmark::field_kinds
