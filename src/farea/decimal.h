#pragma once
// A number's decimal digits, with no string made for them: a listing of the largest board
// writes and measures some 100,000 numbers.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace cdmark::farea {

class Decimal {
 public:
  explicit Decimal(std::int64_t value)
      : end_(std::to_chars(digits_, digits_ + sizeof digits_, value).ptr) {}
  std::string_view view() const { return {digits_, static_cast<std::size_t>(end_ - digits_)}; }

 private:
  char digits_[24];
  char* end_;
};

}  // namespace cdmark::farea
