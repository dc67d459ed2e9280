/*
 * Builds the boards that farea's tests work on and runs farea's entry function over them. Records
 * start as the oracle's blank record and get their fields laid over it by byte offset, then go to
 * disk through one writer shared by the database and the backup. The constructor makes only the
 * base directory; MWORK appears with the first write, so the refused boards write a database
 * before they rename, resize or link it.
 */
#include "farea/farea_board.h"

#include <algorithm>
#include <fstream>
#include <memory>

#include "farea/farea_program.h"
#include "host/make_file_system.h"

namespace cdmark::farea_test {
namespace {

// An earlier file is replaced whole, so a test can shrink a database by writing it again. Bytes in
// trailing follow the last record and can stand for a partial one.
void writeRecords(const std::filesystem::path& file, const std::vector<AreaRecord>& areas,
                  std::string_view trailing) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  for (const AreaRecord& area : areas) {
    out.write(reinterpret_cast<const char*>(area.bytes.data()),
              static_cast<std::streamsize>(area.bytes.size()));
  }
  out.write(trailing.data(), static_cast<std::streamsize>(trailing.size()));
}

}  // namespace

// The blank record must be copied first, since it covers every byte. The NUL goes right behind the
// text, so text1 has to leave room for it in the field; a field filled to its end is made with
// putBytes instead.
AreaRecord boardArea(std::string_view text1, std::uint8_t flags, std::int16_t offlineCd) {
  AreaRecord record;
  const std::vector<std::uint8_t> blank = oracle::blankRecord();
  std::copy(blank.begin(), blank.end(), record.bytes.begin());
  putBytes(record, offset::text1, text1);
  record.bytes[offset::text1 + text1.size()] = 0x00;
  oracle::putFlagsAndCd(record.bytes, flags, offlineCd);
  return record;
}

// Adds no terminator and checks no bounds: bytes behind the written ones keep their value, and the
// caller keeps the range inside the record.
void putBytes(AreaRecord& record, std::size_t at, std::string_view bytes) {
  std::copy(bytes.begin(), bytes.end(), record.bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

void putInt16(AreaRecord& record, std::size_t at, std::int16_t value) {
  oracle::putInt16(record.bytes, at, value);
}

TestBoard::TestBoard(const std::string& baseName) : baseName_(baseName) {
  std::filesystem::create_directory(root_.path() / baseName_);
}

void TestBoard::writeDatabase(const std::vector<AreaRecord>& areas, std::string_view trailing) {
  writeRecords(database(), areas, trailing);
}

void TestBoard::writeManyAreas(int count) {
  std::vector<AreaRecord> areas;
  for (int n = 1; n <= count; ++n) {
    // Area 1 gets no flag and CD 1, area 2 is eligible with CD 2, and area 100 is back at CD 0.
    areas.push_back(boardArea("Area " + std::to_string(n), n % 2 == 0 ? kFlagBit1 : 0,
                              static_cast<std::int16_t>(n % 100)));
  }
  writeDatabase(areas);
}

void TestBoard::writeBackup(const std::vector<AreaRecord>& areas) {
  writeRecords(backup(), areas, {});
}

std::string TestBoard::databaseBytes() const { return contentsOf(database()); }

namespace refused_boards {

void twoAreas(TestBoard& board) {
  board.writeDatabase({boardArea("Eligible", kFlagBit1, 0), boardArea("No bit", 0x00, 0)});
}

void caseTwins(TestBoard& board) {
  twoAreas(board);
  // This needs a file system that tells case apart. Elsewhere both names mean one file, and
  // copy_file fails.
  std::filesystem::rename(board.database(), board.mwork() / "farea.dat");
  std::filesystem::copy_file(board.mwork() / "farea.dat", board.mwork() / "Farea.Dat");
}

void tooManyAreas(TestBoard& board) {
  board.writeDatabase({});
  // resize_file needs an existing file, hence the empty database first. The added bytes read as
  // zero.
  std::filesystem::resize_file(board.database(), std::uintmax_t{32768} * oracle::kRecordBytes);
}

void backupSymbolicLink(TestBoard& board) {
  twoAreas(board);
  // The target is relative, so it is looked up in the link's own directory, MWORK.
  std::filesystem::create_symlink("FAREA.DAT", board.backup());
}

void backupHardLink(TestBoard& board) {
  twoAreas(board);
  std::filesystem::create_hard_link(board.database(), board.backup());
}

}  // namespace refused_boards

// Each call makes its own file system object. The output is moved out only after runFarea has
// returned.
FareaResult runFareaWords(const std::vector<std::string>& words, bool utf8, bool comspecSet) {
  const std::unique_ptr<host::FileSystem> ownFiles = host::makeFileSystem();
  host::FileSystem& files = *ownFiles;
  farea::FareaOutput output;
  FareaResult result;
  result.status = farea::runFarea(words, files, {utf8, comspecSet}, output);
  result.out = std::move(output.out);
  result.err = std::move(output.err);
  return result;
}

}  // namespace cdmark::farea_test
