#pragma once
// The open files of the area database, keyed by file number. A number is the smallest one from
// 1 upward that no open file uses, so a file opened while another is still open gets the next
// number and the first stays reachable only through removeAll.

#include <cstdint>
#include <optional>
#include <vector>

#include "host/file_system.h"

namespace cdmark {

class FileNumberTable {
 public:
  static constexpr std::int16_t kNoNumber = 0;
  static constexpr std::int16_t kLastNumber = 32767;

  // kNoNumber when every positive 16-bit number is taken.
  std::int16_t smallestFreeNumber() const;
  void add(std::int16_t number, host::FileHandle file);
  std::optional<host::FileHandle> find(std::int16_t number) const;
  // The file that was open under the number; nothing when none was.
  std::optional<host::FileHandle> remove(std::int16_t number);
  std::vector<host::FileHandle> removeAll();
  std::size_t openCount() const;

 private:
  // Entry n - 1 for number n; the table never shrinks, as one or two numbers are all a run uses.
  std::vector<std::optional<host::FileHandle>> files_;
};

}  // namespace cdmark
