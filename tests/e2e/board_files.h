#pragma once
// Boards on disk for the end-to-end runs: a FAREA.DAT laid from areas the test describes and
// read back area by area, so that a test can say what every byte of every area must hold after
// a run, and interpreter scripts to stand in for COMSPEC.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/record_oracle.h"

namespace cdmark::e2e {

// The tests' one copy of the layout, under the names these runs use.
inline constexpr std::size_t kAreaSize = oracle::kRecordBytes;
inline constexpr std::size_t kFlagsAt = oracle::kAreaFlagsAt;
inline constexpr std::size_t kOfflineCdAt = oracle::kOfflineCdAt;
inline constexpr std::size_t kFillerAt = oracle::kFillerAt;
using oracle::kFlagBit1;
using oracle::kOfflineFlag;

// One record of FAREA.DAT, byte for byte.
using AreaBytes = std::string;

// An area whose bytes outside the flags and offlineCd follow a pattern of its own number, so an
// area written to the wrong place, or with one stray byte, never looks like any other.
AreaBytes areaBytes(int number, std::uint8_t flags, std::int16_t offlineCd);

std::uint8_t flagsOf(const AreaBytes& area);
std::int16_t offlineCdOf(const AreaBytes& area);
bool isEligible(const AreaBytes& area);
// The area as the marking pass leaves an eligible one: offline flag set, the CD stored.
AreaBytes markedOnCd(AreaBytes area, std::int16_t cd);
// The areas as a whole marking pass on `cd` leaves them.
std::vector<AreaBytes> afterMarking(std::vector<AreaBytes> areas, std::int16_t cd);

// `count` areas, about half of them eligible; the others lack flag bit 1 or are already offline
// on some CD other than `cdNotUsed`. Every other flag bit is drawn at random.
std::vector<AreaBytes> mixedAreas(int count, std::int16_t cdNotUsed, std::uint32_t seed);

std::string joined(const std::vector<AreaBytes>& areas);

// The numbers (from 1) of the areas that differ, and "count" when the counts differ: short
// enough to print when a board of thousands of areas is wrong.
std::vector<std::string> differencesBetween(const std::vector<AreaBytes>& actual,
                                            const std::vector<AreaBytes>& expected);

// BASE/MWORK with FAREA.DAT and FAREA.002, under the upper-case names the program uses.
class Board {
 public:
  // Makes BASE/MWORK.
  explicit Board(std::filesystem::path base);

  const std::filesystem::path& base() const { return base_; }
  std::filesystem::path database() const { return base_ / "MWORK" / "FAREA.DAT"; }
  std::filesystem::path backup() const { return base_ / "MWORK" / "FAREA.002"; }

  void lay(const std::vector<AreaBytes>& areas) const;
  // FAREA.DAT cut into records; a last piece shorter than a record is kept as it is.
  std::vector<AreaBytes> areas() const;
  std::vector<AreaBytes> backupAreas() const;
  bool hasBackup() const;
  // The names in MWORK, sorted: shows a temporary file a copy left behind.
  std::vector<std::string> filesInMwork() const;

 private:
  std::filesystem::path base_;
};

// An executable /bin/sh script with `body` after its first line.
void writeShellScript(const std::filesystem::path& path, const std::string& body);

}  // namespace cdmark::e2e
