/*
 * Keeps file handles in a vector whose index is the file number less one; an empty entry is a free
 * number. Asking for the smallest free number reserves nothing, so it is taken only once add is
 * called with it. Removal hands the handles back without closing them.
 */
#include "areadb/file_number_table.h"

#include <algorithm>
#include <utility>

namespace cdmark {
namespace {

bool isNumber(std::int16_t number) { return number >= 1; }

std::size_t indexOf(std::int16_t number) { return static_cast<std::size_t>(number - 1); }

}  // namespace

std::int16_t FileNumberTable::smallestFreeNumber() const {
  const auto free = std::find(files_.begin(), files_.end(), std::nullopt);
  // With 1 and 3 taken the search stops at index 1 and gives 2; without a gap it gives size + 1.
  // That can reach 32768, hence the 32-bit type.
  const auto number = static_cast<std::int32_t>(free - files_.begin()) + 1;
  return number > kLastNumber ? kNoNumber : static_cast<std::int16_t>(number);
}

void FileNumberTable::add(std::int16_t number, host::FileHandle file) {
  if (!isNumber(number)) return;
  // Adding number 3 to an empty table leaves 1 and 2 free.
  if (indexOf(number) >= files_.size()) files_.resize(indexOf(number) + 1);
  files_[indexOf(number)] = file;
}

std::optional<host::FileHandle> FileNumberTable::find(std::int16_t number) const {
  if (!isNumber(number) || indexOf(number) >= files_.size()) return std::nullopt;
  return files_[indexOf(number)];
}

std::optional<host::FileHandle> FileNumberTable::remove(std::int16_t number) {
  if (!isNumber(number) || indexOf(number) >= files_.size()) return std::nullopt;
  return std::exchange(files_[indexOf(number)], std::nullopt);
}

std::vector<host::FileHandle> FileNumberTable::removeAll() {
  std::vector<host::FileHandle> all;
  for (std::optional<host::FileHandle>& file : files_) {
    if (file) all.push_back(*std::exchange(file, std::nullopt));
  }
  return all;
}

std::size_t FileNumberTable::openCount() const {
  return static_cast<std::size_t>(std::count_if(files_.begin(), files_.end(),
                                                [](const auto& file) { return file.has_value(); }));
}

}  // namespace cdmark
