#pragma once
// A text field of a record as a viewer shows it: the text its getter reads, and the two things
// about its bytes that the text alone hides. The getter keeps an inner NUL and what follows
// it, and a field written by other software may have no NUL after its text at all.

#include <cstdint>
#include <string>
#include <vector>

#include "areadb/area_record.h"
#include "console/text.h"

namespace cdmark::farea {

struct TextFieldView {
  std::string name;  // "text1" ... "text6", "textArray[1]" ... "textArray[10]"
  Text text;         // as the field's getter reads it
  bool innerNul = false;
  // A NUL stands after the text, as every setter writes one. A field of spaces only has none.
  bool terminated = false;
};

// text1 to text6, then the ten entries of textArray, in record order.
std::vector<TextFieldView> textFieldsOf(const AreaRecord& record);

// The place of each field in that same order, for comparing two records byte by byte.
std::vector<area_layout::TextFieldPlace> textFieldPlaces();

}  // namespace cdmark::farea
