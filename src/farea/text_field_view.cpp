/*
 * Pairs each text of a record with two facts read from its bytes: a NUL inside the text, and
 * whether a NUL ends it. Both lists are built by walking the same catalogue table, so index i
 * means the same field in each.
 */
#include "farea/text_field_view.h"

#include <span>

#include "areadb/field_catalogue.h"

namespace cdmark::farea {
namespace {

namespace layout = area_layout;

constexpr std::uint8_t kNul = 0x00;
constexpr std::uint8_t kSpace = 0x20;

// The bytes the getter drops from the end are spaces and NULs; a NUL among them ends the text.
bool hasTerminator(const AreaRecord& record, layout::TextFieldPlace place) {
  const auto field = std::span<const std::uint8_t>(record.bytes).subspan(place.offset, place.size);
  // Walks back over the padding: "AB", NUL, space ends at the NUL and gives true, while "AB",
  // space, space stops at B and gives false.
  for (std::size_t end = field.size(); end > 0; --end) {
    const std::uint8_t byte = field[end - 1];
    if (byte == kNul) return true;
    if (byte != kSpace) return false;
  }
  return false;
}

TextFieldView viewOf(std::string name, Text text, const AreaRecord& record,
                     layout::TextFieldPlace place) {
  // Must be worked out before the next line moves the text away.
  const bool innerNul = text.find('\0') != Text::npos;
  return {std::move(name), std::move(text), innerNul, hasTerminator(record, place)};
}

}  // namespace

std::vector<layout::TextFieldPlace> textFieldPlaces() {
  std::vector<layout::TextFieldPlace> places;
  for (const field_catalogue::NamedText& text : field_catalogue::kTextFields) {
    places.push_back(text.field.place());
  }
  return places;
}

std::vector<TextFieldView> textFieldsOf(const AreaRecord& record) {
  std::vector<TextFieldView> fields;
  for (const field_catalogue::NamedText& text : field_catalogue::kTextFields) {
    fields.push_back(
        viewOf(std::string(text.name), text.field.get(record), record, text.field.place()));
  }
  return fields;
}

}  // namespace cdmark::farea
