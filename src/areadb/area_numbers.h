#pragma once
// The numbers of the file-area database, each a type of its own: a record's number in
// FAREA.DAT, counted from 1, and the number of an offline CD. Both are 16-bit numbers to the
// board's software; a record number swapped for a CD number, or either given where a byte
// offset belongs, does not compile. Counts of records stay plain numbers.

#include <compare>
#include <cstdint>

namespace cdmark {

// cdmark numbers records as 16-bit values; farea reads boards of any length, so the type holds
// more. A number below 1 names no record: the routines given one do nothing.
class RecordNumber {
 public:
  constexpr explicit RecordNumber(std::int64_t n) : n_(n) {}

  constexpr std::int64_t value() const { return n_; }
  constexpr bool namesARecord() const { return n_ >= 1; }
  // The record after this one.
  constexpr RecordNumber next() const { return RecordNumber(n_ + 1); }

  friend constexpr auto operator<=>(RecordNumber, RecordNumber) = default;

 private:
  std::int64_t n_;
};

inline constexpr RecordNumber kFirstRecord{1};

// The offline CD a run marks areas with (1 to 9999 on a command line); a record's offlineCd
// field holds any 16-bit value, which its getter gives as it is.
class CdNumber {
 public:
  constexpr explicit CdNumber(std::int16_t n) : n_(n) {}

  constexpr std::int16_t value() const { return n_; }

  friend constexpr auto operator<=>(CdNumber, CdNumber) = default;

 private:
  std::int16_t n_;
};

}  // namespace cdmark
