#pragma once
// A place in a file, counted in bytes from its start: what the file services read and write
// at. A type of its own, so that a record number, a count or a length is never taken for a
// place in a file without a word said.

#include <compare>
#include <cstddef>
#include <cstdint>

namespace cdmark::host {

class ByteOffset {
 public:
  constexpr ByteOffset() = default;
  constexpr explicit ByteOffset(std::int64_t bytes) : bytes_(bytes) {}

  constexpr std::int64_t bytes() const { return bytes_; }

  // The place `length` bytes further on.
  constexpr ByteOffset operator+(std::size_t length) const {
    return ByteOffset(bytes_ + static_cast<std::int64_t>(length));
  }

  friend constexpr auto operator<=>(ByteOffset, ByteOffset) = default;

 private:
  std::int64_t bytes_ = 0;
};

}  // namespace cdmark::host
