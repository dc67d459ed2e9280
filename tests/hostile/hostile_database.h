#pragma once
// Databases of arbitrary bytes and lengths, and what a run may leave of them: every whole record
// exactly as it was or exactly as the marking pass leaves an eligible one, and the bytes after
// the last whole record untouched, judged by the tests' own copy of the record layout.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "support/record_oracle.h"

namespace cdmark::hostile {

using oracle::kAreaFlagsAt;
using oracle::kFlagBit1;
using oracle::kOfflineCdAt;
using oracle::kOfflineFlag;
using oracle::kRecordBytes;

// `length` bytes drawn from `seed`; the same seed gives the same bytes.
std::string randomBytes(std::size_t length, std::uint32_t seed);

std::size_t wholeRecordsIn(const std::string& database);
std::int16_t offlineCdOf(const std::string& database, std::size_t record);  // record from 0
void setOfflineCd(std::string& database, std::size_t record, std::int16_t cd);

bool cdInUse(const std::string& database, std::int16_t cd);
// Every eligible whole record (flag bit 1 set, offline flag clear) offline on `cd`.
std::string afterMarking(std::string database, std::int16_t cd);

// What is wrong with `after` as something a run on `cd` may leave of `before`: a record that is
// neither as it was nor exactly marked, a record that should not have changed, a changed count,
// a touched tail. Nothing when all is well.
std::optional<std::string> damageBetween(const std::string& before, const std::string& after,
                                         std::int16_t cd);

}  // namespace cdmark::hostile
