#pragma once
// Boards for farea's tests: real FAREA.DAT and FAREA.002 files below a base path in a fresh
// temporary directory, records built by field at literal offsets, and farea's entry function
// run on them over the real file system.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "areadb/area_record.h"
#include "support/record_oracle.h"
#include "support/scoped_temp_dir.h"

namespace cdmark::farea_test {

// Offsets in a record from the tests' own copy of the layout rather than the program's, so a
// test fails when the program's layout moves a field.
namespace offset {
inline constexpr std::size_t text1 = oracle::kText1At;
inline constexpr std::size_t text2 = oracle::kText2At;
inline constexpr std::size_t text3 = oracle::kText3At;
inline constexpr std::size_t textArray10 = oracle::kTextArray10At;
inline constexpr std::size_t number1 = oracle::kNumber1At;
inline constexpr std::size_t number2 = oracle::kNumber2At;
inline constexpr std::size_t number3 = oracle::kNumber3At;
inline constexpr std::size_t areaFlags = oracle::kAreaFlagsAt;
inline constexpr std::size_t byteFields = oracle::kByteFieldsAt;
inline constexpr std::size_t offlineCd = oracle::kOfflineCdAt;
inline constexpr std::size_t filler = oracle::kFillerAt;
}  // namespace offset

using oracle::kFlagBit1;
using oracle::kOfflineFlag;

// A blank record with text1, areaFlags and offlineCd set.
AreaRecord boardArea(std::string_view text1, std::uint8_t flags, std::int16_t offlineCd);
// `bytes` at `at`, as other software might have left them.
void putBytes(AreaRecord& record, std::size_t at, std::string_view bytes);
void putInt16(AreaRecord& record, std::size_t at, std::int16_t value);

class TestBoard {
 public:
  // An empty base directory named `baseName`; nothing below it until the test says so.
  explicit TestBoard(const std::string& baseName = "BOARD");

  // The base path as farea and cdmark are given it.
  std::string base() const { return (root_.path() / baseName_).string(); }
  std::filesystem::path mwork() const { return root_.path() / baseName_ / "MWORK"; }
  std::filesystem::path database() const { return mwork() / "FAREA.DAT"; }
  std::filesystem::path backup() const { return mwork() / "FAREA.002"; }
  std::filesystem::path root() const { return root_.path(); }

  void writeDatabase(const std::vector<AreaRecord>& areas, std::string_view trailing = {});
  // Areas 1 to `count`, "Area n", every other one eligible, offlineCds 0 to 99: enough of them
  // make a listing that goes out in several pieces.
  void writeManyAreas(int count);
  void writeBackup(const std::vector<AreaRecord>& areas);
  std::string databaseBytes() const;

 private:
  ScopedTempDir root_;
  std::string baseName_;
};

// Boards cdmark refuses, for farea plan's tests and for its agreement with real runs.
namespace refused_boards {
// Longer alone than the 43 characters a base path may have in a 124-character copy command.
inline constexpr char kLongName[] = "BOARD_WITH_A_NAME_LONGER_THAN_ANY_COPY_COMMAND_HOLDS";
// Two areas, the first eligible: a board cdmark marks unless something else stops it.
void twoAreas(TestBoard& board);
// The two areas in farea.dat and Farea.Dat, neither spelled FAREA.DAT: cdmark cannot tell
// which one is meant.
void caseTwins(TestBoard& board);
// A sparse FAREA.DAT of 32768 records.
void tooManyAreas(TestBoard& board);
// Two areas, and FAREA.002 a symbolic or a hard link to FAREA.DAT.
void backupSymbolicLink(TestBoard& board);
void backupHardLink(TestBoard& board);
}  // namespace refused_boards

struct FareaResult {
  int status = -1;
  std::string out;
  std::string err;
};

// farea's entry function with these words, over the real file system; `comspecSet` as though
// COMSPEC named an outside interpreter.
FareaResult runFareaWords(const std::vector<std::string>& words, bool utf8 = true,
                          bool comspecSet = false);

}  // namespace cdmark::farea_test
