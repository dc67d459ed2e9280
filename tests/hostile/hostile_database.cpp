/*
 * Builds database contents from seeded random bytes and judges what a run left of them. Layout and
 * marking come from the oracle helpers; damageBetween marks a copy of the earlier bytes and
 * accepts a later record equal to either version, so a pass stopped between records is accepted
 * but a half-marked record is not.
 */
#include "hostile/hostile_database.h"

#include <random>

namespace cdmark::hostile {
namespace {

std::string recordOf(const std::string& database, std::size_t record) {
  return database.substr(record * kRecordBytes, kRecordBytes);
}

}  // namespace

std::string randomBytes(std::size_t length, std::uint32_t seed) {
  std::mt19937 random(seed);
  // Drawn as int because the standard distribution does not take char types.
  std::uniform_int_distribution<int> byte(0, 255);
  std::string bytes(length, '\0');
  for (char& b : bytes) b = static_cast<char>(byte(random));
  return bytes;
}

std::size_t wholeRecordsIn(const std::string& database) {
  return oracle::wholeRecordsIn(oracle::bytesOf(database));
}

std::int16_t offlineCdOf(const std::string& database, std::size_t record) {
  return oracle::offlineCdOf(oracle::recordAt(oracle::bytesOf(database), record));
}

void setOfflineCd(std::string& database, std::size_t record, std::int16_t cd) {
  oracle::putInt16(oracle::recordAt(oracle::bytesOf(database), record), kOfflineCdAt, cd);
}

bool cdInUse(const std::string& database, std::int16_t cd) {
  for (std::size_t record = 0; record < wholeRecordsIn(database); ++record) {
    if (offlineCdOf(database, record) == cd) return true;
  }
  return false;
}

std::string afterMarking(std::string database, std::int16_t cd) {
  oracle::markDatabase(oracle::bytesOf(database), cd);
  return database;
}

std::optional<std::string> damageBetween(const std::string& before, const std::string& after,
                                         std::int16_t cd) {
  // Equal sizes keep every record and tail offset taken from before valid in after.
  if (after.size() != before.size()) {
    return "the database is " + std::to_string(after.size()) + " bytes, was " +
           std::to_string(before.size());
  }
  // An ineligible record is identical in before and marked, so any change to it matches neither.
  const std::string marked = afterMarking(before, cd);
  for (std::size_t record = 0; record < wholeRecordsIn(before); ++record) {
    const std::string now = recordOf(after, record);
    if (now != recordOf(before, record) && now != recordOf(marked, record)) {
      return "record " + std::to_string(record + 1) + " is neither as it was nor marked";
    }
  }
  // With 2 * kRecordBytes + 77 bytes the tail starts at 2 * kRecordBytes; with no tail, two empty
  // ranges compare equal.
  const std::size_t tail = wholeRecordsIn(before) * kRecordBytes;
  if (after.compare(tail, std::string::npos, before, tail) != 0) {
    return "the bytes after the last whole record changed";
  }
  return std::nullopt;
}

}  // namespace cdmark::hostile
