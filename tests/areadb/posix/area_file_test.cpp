// The file routines on real files in a temporary directory, through the POSIX file system. The
// base path is given in lower case as an operator would type it; the program upper-cases it,
// so every test here also runs the host's matching of names without regard to case.

#include "areadb/area_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "areadb/area_fields.h"
#include "host/posix/posix_file_system.h"
#include "support/file_test_support.h"
#include "support/raised_failure.h"
#include "support/scoped_temp_dir.h"

namespace cdmark {
namespace {

namespace fs = std::filesystem;
using file_test::Bytes;
using file_test::patternBytes;
using file_test::readBytes;
using file_test::writeBytes;
using testing::raisedFailure;

// Record n starts at byte (n - 1) * 4096, since records count from 1.
constexpr std::size_t kRecord = 4096;

class AreaFileTest : public ::testing::Test {
 protected:
  AreaFileTest() : base(temp.path() / "board"), mwork(base / "mwork") {
    fs::create_directories(mwork);
  }

  // The database as the board keeps it, in lower case.
  fs::path database() const { return mwork / "farea.dat"; }
  AreaFile& area() {
    if (!area_) area_.emplace(files, base.string());
    return *area_;
  }
  Bytes shared() {
    return {area().sharedRecord()->bytes.begin(), area().sharedRecord()->bytes.end()};
  }

  // The order of these members matters: base is built from temp and mwork from base, and
  // destruction runs backwards, so area_ goes before the file system it was given.
  ScopedTempDir temp;
  fs::path base;
  fs::path mwork;
  host::PosixFileSystem files;
  std::optional<AreaFile> area_;
};

void expectFailure(const std::function<void()>& action, FailureCode code,
                   FailureLocation location) {
  const auto failure = raisedFailure(action);
  ASSERT_TRUE(failure);
  EXPECT_EQ(static_cast<int>(failure->code), static_cast<int>(code));
  EXPECT_EQ(static_cast<int>(failure->location), static_cast<int>(location));
}

TEST_F(AreaFileTest, MissingDatabaseIsCreatedEmptyUnderItsUpperCaseName) {
  // Fills the record with a value other than zero first, so the zeros below can only come from the
  // read.
  area().sharedRecord()->bytes.fill(0xEE);
  area().openAndReadArea(1);
  EXPECT_EQ(shared(), Bytes(kRecord, 0));
  EXPECT_EQ(area().countAreas(), 0);
  area().closeAreaFile();
  EXPECT_TRUE(fs::exists(mwork / "FAREA.DAT"));
  EXPECT_EQ(fs::file_size(mwork / "FAREA.DAT"), 0u);
}

TEST_F(AreaFileTest, MissingMworkFailsWith76) {
  fs::remove(mwork);
  expectFailure([&] { area().openAreaFile(); }, FailureCode::pathNotFound,
                FailureLocation::openRefused);
  EXPECT_FALSE(fs::exists(base / "MWORK"));
}

TEST_F(AreaFileTest, LowerCaseDatabaseOnDiskIsTheOneUsed) {
  writeBytes(database(), patternBytes(kRecord));
  area().openReadAndCloseArea(1);
  EXPECT_EQ(shared(), patternBytes(kRecord));
  // The exact upper-case name must still be absent: opening matched the lower-case file instead of
  // creating a new one.
  EXPECT_FALSE(fs::exists(mwork / "FAREA.DAT"));
}

TEST_F(AreaFileTest, TrailingPieceIsNotCountedAndReadsZeroFilled) {
  // 10000 bytes are two full records (8192) and a piece of 1808, so the count is 2 and record 3
  // reads as those 1808 bytes and 2288 zeros.
  const Bytes contents = patternBytes(10000);
  writeBytes(database(), contents);
  area().openAreaFile();
  EXPECT_EQ(area().countAreas(), 2);

  area().readArea(3);
  Bytes expected(contents.begin() + 2 * kRecord, contents.end());
  ASSERT_EQ(expected.size(), 1808u);
  expected.resize(kRecord, 0);
  EXPECT_EQ(shared(), expected);

  // Record 4 starts at 12288, past the end. The shared record still holds the piece of record 3,
  // so the read must clear it.
  area().readArea(4);
  EXPECT_EQ(shared(), Bytes(kRecord, 0));
  area().closeAreaFile();
}

TEST_F(AreaFileTest, ExactRecordsAreAllCounted) {
  writeBytes(database(), Bytes(3 * kRecord, 1));
  area().openAreaFile();
  EXPECT_EQ(area().countAreas(), 3);
}

TEST_F(AreaFileTest, CountBeyondSixteenBitsIsReturnedAsItIs) {
  constexpr std::uintmax_t kRecords = 40000;
  writeBytes(database(), {});
  // The 17 bytes over are dropped by the count. Held in 16 signed bits, 40000 would come out as
  // -25536.
  fs::resize_file(database(), kRecords * kRecord + 17);  // sparse: costs no disk
  area().openAreaFile();
  EXPECT_EQ(area().countAreas(), 40000);
}

TEST_F(AreaFileTest, WritingPastTheEndMakesTheFileLonger) {
  writeBytes(database(), patternBytes(2 * kRecord));
  area().sharedRecord()->bytes.fill(0x55);
  // Record 5 occupies bytes 16384 to 20479. Records 3 and 4 did not exist, and the gap must read
  // as zeros.
  area().openWriteAndCloseArea(5);
  const Bytes file = readBytes(database());
  ASSERT_EQ(file.size(), 20480u);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 2 * kRecord), patternBytes(2 * kRecord));
  EXPECT_EQ(Bytes(file.begin() + 2 * kRecord, file.begin() + 4 * kRecord), Bytes(2 * kRecord, 0));
  EXPECT_EQ(Bytes(file.begin() + 4 * kRecord, file.end()), Bytes(kRecord, 0x55));
}

TEST_F(AreaFileTest, AfterACloseEveryTransferFailsWith52) {
  writeBytes(database(), Bytes(kRecord, 1));
  area().openAreaFile();
  area().closeAreaFile();
  // Closing twice is allowed and raises nothing.
  area().closeAreaFile();
  expectFailure([&] { area().readArea(1); }, FailureCode::badFileNumber,
                FailureLocation::readNoFile);
  expectFailure([&] { area().writeArea(1); }, FailureCode::badFileNumber,
                FailureLocation::writeNoFile);
  expectFailure([&] { area().countAreas(); }, FailureCode::badFileNumber,
                FailureLocation::countNoFile);
}

TEST_F(AreaFileTest, MarkingAreaKeepsEveryByteNoAccessorTouches) {
  Bytes original = patternBytes(2 * kRecord, 9);
  // Byte 1262 holds the flags: 0xE2 with the offline flag 0x08 added is 0xEA. The CD number 1234
  // is 0x04D2 and is stored low byte first at 1272 and 1273. Comparing the whole file also shows
  // that record 1 is untouched.
  original[kRecord + 1262] = 0xE2;  // linked, not offline, bits 5-7 set
  writeBytes(database(), original);

  area().openAndReadArea(2);
  setOfflineFlag(area(), 1);
  setOfflineCd(area(), 1234);
  area().writeAndCloseArea(2);

  Bytes expected = original;
  expected[kRecord + 1262] = 0xEA;
  expected[kRecord + 1272] = 0xD2;
  expected[kRecord + 1273] = 0x04;
  EXPECT_EQ(readBytes(database()), expected);
}

TEST_F(AreaFileTest, WildcardsInTheBasePathFailWith64) {
  for (const char* wildcard : {"*", "?"}) {
    AreaFile wild(files, base.string() + wildcard);
    expectFailure([&] { wild.openAreaFile(); }, FailureCode::badFileName,
                  FailureLocation::openName);
  }
}

TEST_F(AreaFileTest, NameOverTwoHundredFiftyFiveCharactersFailsWith64) {
  const std::string databaseBelowBase = "\\MWORK\\FAREA.DAT";
  // The fixed part is 16 characters, so this base is 1 + 238 = 239 and the full name 255. One more
  // letter makes 256, and the failure changes from a missing path to a bad name.
  const std::string longest = "/" + std::string(254 - databaseBelowBase.size(), 'a');
  AreaFile fits(files, longest);  // 255 in all: a name like any other, here a missing path
  expectFailure([&] { fits.openAreaFile(); }, FailureCode::pathNotFound,
                FailureLocation::openRefused);
  AreaFile tooLong(files, longest + "a");
  expectFailure([&] { tooLong.openAreaFile(); }, FailureCode::badFileName,
                FailureLocation::openNameTooLong);
}

TEST_F(AreaFileTest, CaseOnlyTwinsAreRefusedWith75) {
  // Needs a file system that tells case apart. Neither name is exactly FAREA.DAT, so no choice is
  // made between them and no third file is created.
  writeBytes(mwork / "farea.dat", Bytes(kRecord, 1));
  writeBytes(mwork / "Farea.dat", Bytes(kRecord, 2));
  expectFailure([&] { area().openAreaFile(); }, FailureCode::pathFileAccessFault,
                FailureLocation::openRefused);
  EXPECT_FALSE(fs::exists(mwork / "FAREA.DAT"));
}

TEST_F(AreaFileTest, DirectoryInPlaceOfTheDatabaseFailsWith75) {
  fs::create_directory(database());
  expectFailure([&] { area().openAreaFile(); }, FailureCode::pathFileAccessFault,
                FailureLocation::openRefused);
}

TEST_F(AreaFileTest, BasePathEndingInASeparatorIsPassedOnUnchanged) {
  writeBytes(database(), patternBytes(kRecord));
  // The base's own separator is followed by the one that begins the fixed part, and the doubled
  // separator must still lead to the database.
  AreaFile trailing(files, base.string() + "\\");
  trailing.openReadAndCloseArea(1);
  EXPECT_EQ(trailing.sharedRecord()->bytes[0], patternBytes(kRecord)[0]);
}

TEST_F(AreaFileTest, EveryEndClosesAnUnreachableEarlierOpening) {
  writeBytes(database(), Bytes(kRecord, 1));
  area().openAreaFile();
  area().openAreaFile();
  // The second opening takes number 2 while the first stays open with nothing left to reach it by.
  // closeAllFiles must end both.
  EXPECT_EQ(area().areaFileNumber(), 2);
  EXPECT_EQ(area().openFileCount(), 2u);
  area().closeAllFiles();
  EXPECT_EQ(area().openFileCount(), 0u);
}

TEST_F(AreaFileTest, FileOpenForReadingOnlyReadsButRefusesTheWriteWith75) {
  writeBytes(database(), patternBytes(kRecord));
  fs::permissions(database(),
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // The unprivileged user must be able to pass through each directory, or the opening would fail
  // before the permissions of the file are tested.
  for (const fs::path& directory : {temp.path(), base, mwork}) file_test::openToEveryone(directory);
  const std::string basePath = base.string();
  // Root ignores permission bits, so the steps run as another user. 200 reports wrong bytes and 0
  // a write that went through; the expected 75 can only be the code of the raised failure.
  const auto result = file_test::runUnprivileged([&] {
    host::PosixFileSystem ownFiles;
    AreaFile readOnly(ownFiles, basePath);
    readOnly.openAndReadArea(1);
    const auto& bytes = readOnly.sharedRecord()->bytes;
    if (!std::equal(bytes.begin(), bytes.end(), patternBytes(kRecord).begin())) return 200;
    readOnly.writeArea(1);
    return 0;
  });
  ASSERT_TRUE(result) << "could not run as an unprivileged user";
  EXPECT_EQ(*result, 75);
  EXPECT_EQ(readBytes(database()), patternBytes(kRecord));
}

}  // namespace
}  // namespace cdmark
