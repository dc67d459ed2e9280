#pragma once
// A number's decimal digits, with no string made for them: a listing of the largest board
// writes and measures some 100,000 numbers.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace cdmark::farea {

// The digits are held with their count, not a pointer to their end, so that a copy or a move
// of a Decimal shows the same digits as the original.
class Decimal {
 public:
  explicit Decimal(std::int64_t value)
      : length_(static_cast<std::uint8_t>(
            std::to_chars(digits_, digits_ + sizeof digits_, value).ptr - digits_)) {}
  std::string_view view() const { return {digits_, length_}; }

 private:
  char digits_[20];  // the digits of -9223372036854775808 and its sign
  std::uint8_t length_;
};

}  // namespace cdmark::farea
