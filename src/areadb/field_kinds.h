#pragma once
// The three kinds of field in the shared record. Each kind is written once here; the accessors
// differ only in the place of their field. Which field lies where, and its name, is the
// catalogue's (field_catalogue.h).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "areadb/area_record.h"
#include "console/text.h"

namespace cdmark::field_kinds {

// A text setter shortens the caller's own text to what the field can hold, so the caller sees
// what was stored.
void shortenToFit(Text& text, area_layout::TextFieldPlace place);

class TextField {
 public:
  constexpr explicit TextField(area_layout::TextFieldPlace place) : place_(place) {}
  Text get(const AreaRecord& record) const;
  // The bytes get reads, where they lie in the record: valid while the record is.
  std::string_view view(const AreaRecord& record) const;
  // Writes exactly the field's bytes and nothing around them.
  void set(AreaRecord& record, Text& text) const;
  constexpr area_layout::TextFieldPlace place() const { return place_; }

 private:
  area_layout::TextFieldPlace place_;
};

class Int16Field {
 public:
  constexpr explicit Int16Field(std::size_t offset) : offset_(offset) {}
  std::int16_t get(const AreaRecord& record) const;
  void set(AreaRecord& record, std::int16_t value) const;

 private:
  std::size_t offset_;
};

// One bit of areaFlags. Values other than 0 and 1 are ignored by the setter, and the other
// seven bits stay as they were.
class FlagBit {
 public:
  constexpr explicit FlagBit(std::uint8_t mask) : mask_(mask) {}
  std::int16_t get(const AreaRecord& record) const;
  void set(AreaRecord& record, std::int16_t value) const;

 private:
  std::uint8_t mask_;
};

}  // namespace cdmark::field_kinds
