#include "farea/text_field_view.h"

#include <span>

#include "areadb/area_fields.h"

namespace cdmark::farea {
namespace {

namespace layout = area_layout;

constexpr std::uint8_t kNul = 0x00;
constexpr std::uint8_t kSpace = 0x20;

// The bytes the getter drops from the end are spaces and NULs; a NUL among them ends the text.
bool hasTerminator(const AreaRecord& record, layout::TextFieldPlace place) {
  const auto field = std::span<const std::uint8_t>(record.bytes).subspan(place.offset, place.size);
  for (std::size_t end = field.size(); end > 0; --end) {
    const std::uint8_t byte = field[end - 1];
    if (byte == kNul) return true;
    if (byte != kSpace) return false;
  }
  return false;
}

TextFieldView viewOf(std::string name, Text text, const AreaRecord& record,
                     layout::TextFieldPlace place) {
  const bool innerNul = text.find('\0') != Text::npos;
  return {std::move(name), std::move(text), innerNul, hasTerminator(record, place)};
}

}  // namespace

std::vector<layout::TextFieldPlace> textFieldPlaces() {
  std::vector<layout::TextFieldPlace> places = {layout::kText1, layout::kText2, layout::kText3,
                                                layout::kText4, layout::kText5, layout::kText6};
  for (std::int16_t index = 1; index <= layout::kTextArrayEntries; ++index) {
    places.push_back(layout::textArrayEntry(index));
  }
  return places;
}

std::vector<TextFieldView> textFieldsOf(const AreaRecord& record) {
  using Getter = Text (*)(const AreaRecord&);
  const Getter getters[] = {record_fields::getText1, record_fields::getText2,
                            record_fields::getText3, record_fields::getText4,
                            record_fields::getText5, record_fields::getText6};
  const std::vector<layout::TextFieldPlace> places = textFieldPlaces();
  std::vector<TextFieldView> fields;
  for (std::size_t i = 0; i < std::size(getters); ++i) {
    fields.push_back(viewOf("text" + std::to_string(i + 1), getters[i](record), record, places[i]));
  }
  for (std::int16_t index = 1; index <= layout::kTextArrayEntries; ++index) {
    fields.push_back(viewOf("textArray[" + std::to_string(index) + "]",
                            record_fields::getTextArray(record, index), record,
                            layout::textArrayEntry(index)));
  }
  return fields;
}

}  // namespace cdmark::farea
