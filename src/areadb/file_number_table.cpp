#include "areadb/file_number_table.h"

namespace cdmark {

std::int16_t FileNumberTable::smallestFreeNumber() const {
  std::int32_t candidate = 1;
  for (const auto& [number, file] : files_) {
    if (number != candidate) break;
    ++candidate;
  }
  return candidate > kLastNumber ? kNoNumber : static_cast<std::int16_t>(candidate);
}

void FileNumberTable::add(std::int16_t number, host::FileHandle file) { files_[number] = file; }

std::optional<host::FileHandle> FileNumberTable::find(std::int16_t number) const {
  const auto found = files_.find(number);
  if (found == files_.end()) return std::nullopt;
  return found->second;
}

std::optional<host::FileHandle> FileNumberTable::remove(std::int16_t number) {
  const auto found = files_.find(number);
  if (found == files_.end()) return std::nullopt;
  const host::FileHandle file = found->second;
  files_.erase(found);
  return file;
}

std::vector<host::FileHandle> FileNumberTable::removeAll() {
  std::vector<host::FileHandle> all;
  for (const auto& [number, file] : files_) all.push_back(file);
  files_.clear();
  return all;
}

}  // namespace cdmark
