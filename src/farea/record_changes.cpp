/*
 * Compares two records with one helper for each kind of field, all of them adding to the same
 * list. The order of the calls is the order of the result, and a caller that stops at the first
 * change it cannot accept reports by that order. Equal records give an empty list.
 */
#include "farea/record_changes.h"

#include <algorithm>
#include <span>

#include "areadb/field_catalogue.h"
#include "farea/flag_names.h"
#include "farea/raw_fields.h"
#include "farea/text_field_view.h"

namespace cdmark::farea {
namespace {

std::span<const std::uint8_t> bytesOf(const AreaRecord& record, area_layout::TextFieldPlace place) {
  return std::span<const std::uint8_t>(record.bytes).subspan(place.offset, place.size);
}

// Places and views are matched by index, so textFieldPlaces and textFieldsOf must list the same
// fields in the same order.
void addTextChanges(const AreaRecord& before, const AreaRecord& after,
                    std::vector<FieldChange>& changes) {
  const std::vector<area_layout::TextFieldPlace> places = textFieldPlaces();
  const std::vector<TextFieldView> old = textFieldsOf(before);
  const std::vector<TextFieldView> now = textFieldsOf(after);
  for (std::size_t i = 0; i < places.size(); ++i) {
    const auto a = bytesOf(before, places[i]);
    const auto b = bytesOf(after, places[i]);
    // The stored bytes decide, not the texts read from them, so the change added here can hold two
    // equal texts.
    if (!std::equal(a.begin(), a.end(), b.begin())) {
      changes.push_back(TextChange{now[i].name, old[i].text, now[i].text});
    }
  }
}

// The values are widened to 64 bits, so one change type serves these numbers and the flag bits.
void addNumberChange(const field_catalogue::NamedInt16& number, const AreaRecord& before,
                     const AreaRecord& after, std::vector<FieldChange>& changes) {
  const std::int64_t old = number.field.get(before);
  const std::int64_t now = number.field.get(after);
  if (old != now) changes.push_back(NumberChange{std::string(number.name), old, now});
}

// Bits are paired by position, which relies on everyFlagBit listing the same bits in the same
// order for both records.
void addFlagChanges(const AreaRecord& before, const AreaRecord& after,
                    std::vector<FieldChange>& changes) {
  const std::vector<FlagBitState> old = everyFlagBit(before);
  const std::vector<FlagBitState> now = everyFlagBit(after);
  for (std::size_t i = 0; i < old.size(); ++i) {
    if (old[i].set != now[i].set) {
      changes.push_back(NumberChange{now[i].name, old[i].set ? 1 : 0, now[i].set ? 1 : 0});
    }
  }
}

void addByteFieldChanges(const AreaRecord& before, const AreaRecord& after,
                         std::vector<FieldChange>& changes) {
  const auto old = byteFieldsOf(before);
  const auto now = byteFieldsOf(after);
  for (std::size_t i = 0; i < old.size(); ++i) {
    if (old[i] != now[i]) {
      // Names count from 1, so index 0 is "byteFields[1]".
      changes.push_back(ByteChange{"byteFields[" + std::to_string(i + 1) + "]", old[i], now[i]});
    }
  }
}

// The whole filler gives at most one change. If bytes 2 and 5 of it differ, counted from 0, the
// change holds 2 differing bytes and the offset kFillerOffset + 2.
void addFillerChange(const AreaRecord& before, const AreaRecord& after,
                     std::vector<FieldChange>& changes) {
  const auto old = fillerOf(before);
  const auto now = fillerOf(after);
  std::size_t differing = 0;
  std::size_t first = 0;
  for (std::size_t i = 0; i < old.size(); ++i) {
    if (old[i] == now[i]) continue;
    // The count is tested before it goes up, so only the first differing byte sets the offset.
    if (differing++ == 0) first = i;
  }
  if (differing > 0) changes.push_back(FillerChange{differing, area_layout::kFillerOffset + first});
}

}  // namespace

std::vector<FieldChange> fieldChanges(const AreaRecord& before, const AreaRecord& after) {
  std::vector<FieldChange> changes;
  // Skips the field work, with its vectors of texts and flags, for records that are equal.
  if (before.bytes == after.bytes) return changes;
  addTextChanges(before, after, changes);
  for (const field_catalogue::NamedInt16& number : field_catalogue::kNumbers) {
    addNumberChange(number, before, after, changes);
  }
  addFlagChanges(before, after, changes);
  addByteFieldChanges(before, after, changes);
  // Kept apart from the numbers in the loop above because its place in the order is after the byte
  // fields.
  addNumberChange(field_catalogue::kOfflineCd, before, after, changes);
  addFillerChange(before, after, changes);
  return changes;
}

}  // namespace cdmark::farea
