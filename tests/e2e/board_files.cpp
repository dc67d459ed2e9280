/*
 * Builds boards in memory as one byte string per area, writes them joined into the database file,
 * and cuts that file back into records for comparison. A test lays a vector of areas, runs the
 * program, then hands Board::areas() and the result of afterMarking on the same vector to
 * differencesBetween. The record layout and the marking rule come from the oracle functions. A
 * file that cannot be opened reads as no areas, so it shows up as a wrong count.
 */
#include "e2e/board_files.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <utility>

namespace cdmark::e2e {
namespace {

// `clear` wins over `set` where both name a bit: withBits(0xF0, 0x01, 0x10) gives 0xF1, then 0xE1.
std::uint8_t withBits(std::uint8_t flags, std::uint8_t set, std::uint8_t clear) {
  return static_cast<std::uint8_t>((flags | set) & ~clear);
}

// In one read: a board of thousands of areas byte by byte through a stream iterator takes
// seconds in a debug build.
std::string wholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string bytes(std::filesystem::file_size(path), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Drops the zero tail when fewer bytes arrived than the size promised.
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

std::vector<AreaBytes> recordsOf(const std::string& bytes) {
  std::vector<AreaBytes> areas;
  for (std::size_t at = 0; at < bytes.size(); at += kAreaSize)
    areas.push_back(bytes.substr(at, kAreaSize));
  return areas;
}

}  // namespace

AreaBytes areaBytes(int number, std::uint8_t flags, std::int16_t offlineCd) {
  const std::vector<std::uint8_t> pattern = oracle::patternedRecord(static_cast<std::uint32_t>(number));
  AreaBytes area(pattern.begin(), pattern.end());
  oracle::putFlagsAndCd(oracle::bytesOf(area), flags, offlineCd);
  return area;
}

std::uint8_t flagsOf(const AreaBytes& area) { return oracle::flagsOf(oracle::bytesOf(area)); }

std::int16_t offlineCdOf(const AreaBytes& area) {
  return oracle::offlineCdOf(oracle::bytesOf(area));
}

bool isEligible(const AreaBytes& area) { return oracle::isEligible(oracle::bytesOf(area)); }

// Works on its own copy and does not check eligibility; afterMarking does that first.
AreaBytes markedOnCd(AreaBytes area, std::int16_t cd) {
  oracle::markOnCd(oracle::bytesOf(area), cd);
  return area;
}

std::vector<AreaBytes> afterMarking(std::vector<AreaBytes> areas, std::int16_t cd) {
  for (auto& area : areas) {
    if (isEligible(area)) area = markedOnCd(area, cd);
  }
  return areas;
}

// Each area takes two draws in a fixed order, whatever its kind, so a further draw here would
// change every later area of a given seed.
std::vector<AreaBytes> mixedAreas(int count, std::int16_t cdNotUsed, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> anyByte(0, 255);
  std::uniform_int_distribution<int> anyCd(1, 9999);
  std::vector<AreaBytes> areas;
  for (int n = 1; n <= count; ++n) {
    const auto otherBits = static_cast<std::uint8_t>(anyByte(random));
    std::int16_t cd = static_cast<std::int16_t>(anyCd(random));
    // The draw starts at 1, so 0 never comes up by itself, and no area carries the run's CD
    // beforehand.
    if (cd == cdNotUsed) cd = 0;
    std::uint8_t flags = 0;
    // With count 10, areas 1, 4, 5, 8 and 9 are eligible, 2, 6 and 10 lack bit 1, and 3 and 7 are
    // offline.
    switch (n % 4) {
      case 0:
      case 1:
        flags = withBits(otherBits, kFlagBit1, kOfflineFlag);
        break;  // eligible
      case 2:
        flags = withBits(otherBits, 0, kFlagBit1);
        break;  // no flag bit 1
      default:
        flags = withBits(otherBits, kFlagBit1 | kOfflineFlag, 0);
        break;  // offline
    }
    areas.push_back(areaBytes(n, flags, cd));
  }
  return areas;
}

std::string joined(const std::vector<AreaBytes>& areas) {
  std::string bytes;
  for (const auto& area : areas) bytes += area;
  return bytes;
}

// Areas beyond the shorter vector show only in the count entry; an empty result means both are
// equal.
std::vector<std::string> differencesBetween(const std::vector<AreaBytes>& actual,
                                            const std::vector<AreaBytes>& expected) {
  std::vector<std::string> differences;
  if (actual.size() != expected.size()) {
    differences.push_back("count " + std::to_string(actual.size()) + " instead of " +
                          std::to_string(expected.size()));
  }
  for (std::size_t i = 0; i < std::min(actual.size(), expected.size()); ++i) {
    if (actual[i] != expected[i]) differences.push_back("area " + std::to_string(i + 1));
  }
  return differences;
}

Board::Board(std::filesystem::path base) : base_(std::move(base)) {
  std::filesystem::create_directories(base_ / "MWORK");
}

void Board::lay(const std::vector<AreaBytes>& areas) const {
  const std::string bytes = joined(areas);
  // The temporary stream closes with this statement, so the bytes are written out before a run
  // starts.
  std::ofstream(database(), std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<AreaBytes> Board::areas() const { return recordsOf(wholeFile(database())); }

std::vector<AreaBytes> Board::backupAreas() const { return recordsOf(wholeFile(backup())); }

bool Board::hasBackup() const { return std::filesystem::exists(backup()); }

std::vector<std::string> Board::filesInMwork() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(base_ / "MWORK"))
    names.push_back(entry.path().filename().string());
  // Directory iteration has no defined order.
  std::sort(names.begin(), names.end());
  return names;
}

void writeShellScript(const std::filesystem::path& path, const std::string& body) {
  // Closed at once as well: a script still open for writing may be refused execution.
  std::ofstream(path, std::ios::trunc) << "#!/bin/sh\n" << body;
  using std::filesystem::perms;
  std::filesystem::permissions(path, perms::owner_all | perms::group_read | perms::group_exec);
}

}  // namespace cdmark::e2e
