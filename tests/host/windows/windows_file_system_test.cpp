// The Windows file services on real files in a temporary directory. Every path starts with a
// drive letter (the temporary directory is on one), so drive letters are taken as real here.

#include "host/windows/windows_file_system.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "failure/dos_errors.h"
#include "support/case_names.h"
#include "support/record_oracle.h"
#include "support/scoped_temp_dir.h"

namespace cdmark::host {
namespace {

namespace fs = std::filesystem;

// Runs the Windows file services against real files and checks what reaches the disk as well as
// what the calls return. A test writes its files through the temporary directory, opens them by
// full name through the file system, and works on with the handles it gets. Temporaries follow a
// path of their own: they are created beside a target, filled by writes or range copies, then
// committed over the target or discarded. Where two runs have to meet, a second file system object
// stands for the other one.
class WindowsFileSystemTest : public ::testing::Test {
 protected:
  // The DOS name of `name` in the temporary directory, spelled with backslashes.
  std::string dosName(const std::string& name) const { return (temp.path() / name).string(); }

  // Declared before the file system and so destroyed after it: the file system ends while the
  // directory is still there.
  ScopedTempDir temp;
  WindowsFileSystem files;
};

TEST_F(WindowsFileSystemTest, APathStartsWithADriveLetter) {
  const std::string name = dosName("X");
  // An assertion and not an expectation, so that a name too short to have a second character ends
  // the test before it is indexed.
  ASSERT_GE(name.size(), 3u);
  EXPECT_EQ(name[1], ':');
}

// Two bytes go in at 4 and three come out from 3, so "3ab" is right only if each call uses the
// offset it was given and not the place where the last one stopped.
TEST_F(WindowsFileSystemTest, ReadsAndWritesAtOffsetsWithoutAFilePointer) {
  temp.write("DATA", "0123456789");
  const HostResult<FileHandle> file = files.open(dosName("DATA"), OpenAccess::readWrite);
  ASSERT_TRUE(file.ok());
  const std::string bytes = "ab";
  const auto written = files.writeAt(file.value(), 4, oracle::bytesOf(bytes));
  ASSERT_TRUE(written.ok());
  EXPECT_EQ(written.value(), 2u);
  std::array<std::uint8_t, 3> read{};
  const auto moved = files.readAt(file.value(), 3, read);
  ASSERT_TRUE(moved.ok());
  EXPECT_EQ(std::string(read.begin(), read.end()), "3ab");
  // Positions 4 and 5 lie inside the ten bytes, so the write replaces them and the size stays 10.
  EXPECT_EQ(files.size(file.value()).value(), 10);
  EXPECT_TRUE(files.close(file.value()).ok());
  EXPECT_EQ(contentsOf(temp.path() / "DATA"), "0123ab6789");
}

// The end of the file is a successful result of 0 bytes, not an error. With three bytes in the
// file, a read of four from 1 gives the two that are left.
TEST_F(WindowsFileSystemTest, AReadAtOrPastTheEndMovesNothing) {
  temp.write("DATA", "abc");
  const FileHandle file = files.open(dosName("DATA"), OpenAccess::readOnly).value();
  std::array<std::uint8_t, 4> read{};
  EXPECT_EQ(files.readAt(file, 3, read).value(), 0u);
  EXPECT_EQ(files.readAt(file, 100, read).value(), 0u);
  EXPECT_EQ(files.readAt(file, 1, read).value(), 2u);
}

// The file is made in lower case and opened in upper case.
TEST_F(WindowsFileSystemTest, NamesAreMatchedWithoutRegardToCase) {
  temp.write("farea.dat", "x");
  EXPECT_TRUE(files.open(dosName("FAREA.DAT"), OpenAccess::readOnly).ok());
}

TEST_F(WindowsFileSystemTest, BothSeparatorsWork) {
  fs::create_directory(temp.path() / "MWORK");
  temp.write("MWORK/FAREA.DAT", "x");
  // Joined as text, so the forward slashes reach the file system as they are.
  EXPECT_TRUE(files.open(temp.path().string() + "/MWORK/FAREA.DAT", OpenAccess::readOnly).ok());
}

TEST_F(WindowsFileSystemTest, OthersMayReadAndWriteWhileTheFileIsOpen) {
  temp.write("DATA", "abc");
  const FileHandle file = files.open(dosName("DATA"), OpenAccess::readWrite).value();
  // A second file system has its own handles, so the two opens meet only in Windows, where the
  // first one's sharing must let the second read and write.
  WindowsFileSystem other;
  EXPECT_TRUE(other.open(dosName("DATA"), OpenAccess::readWrite).ok());
  files.close(file);
}

// One open that must fail and the DOS number it must give.
struct RefusalCase {
  const char* name;
  const char* path;  // below the temporary directory
  OpenAccess access;
  int dosError;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

// The fixture is a GoogleTest test already, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class WindowsFileRefusalTest : public WindowsFileSystemTest,
                               public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(WindowsFileRefusalTest, GivesTheDosError) {
  // Made for every row, though only the row that opens DIR itself needs it.
  fs::create_directory(temp.path() / "DIR");
  const HostResult<FileHandle> opened = files.open(dosName(GetParam().path), GetParam().access);
  ASSERT_FALSE(opened.ok());
  EXPECT_EQ(opened.error().code, GetParam().dosError);
}

// The first two rows differ in what is missing: the last part of the path gives file not found, a
// directory before it gives path not found.
INSTANTIATE_TEST_SUITE_P(
    Opens, WindowsFileRefusalTest,
    ::testing::Values(
        RefusalCase{"MissingFile", "NONE", OpenAccess::readOnly, dos_error::fileNotFound},
        RefusalCase{"MissingDirectory", "NONE\\FAREA.DAT", OpenAccess::readOnly,
                    dos_error::pathNotFound},
        RefusalCase{"DirectoryForReading", "DIR", OpenAccess::readOnly, dos_error::accessDenied}),
    case_names::nameOf<RefusalCase>);

// Another program that opened the file denying others is a sharing violation, as on DOS.
TEST_F(WindowsFileSystemTest, AFileHeldWithoutSharingIsASharingViolation) {
  temp.write("DATA", "x");
  // A share mode of 0 denies every later open while this handle lives.
  HANDLE held = CreateFileW((temp.path() / "DATA").wstring().c_str(), GENERIC_READ, 0, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const HostResult<FileHandle> opened = files.open(dosName("DATA"), OpenAccess::readOnly);
  // Closed before the assertions, since a failed one leaves the test at once and the handle would
  // stay open on a file in the temporary directory.
  CloseHandle(held);
  ASSERT_FALSE(opened.ok());
  EXPECT_EQ(opened.error().code, dos_error::sharingViolation);
}

// Nothing has been opened, so 7 is past the handles in use and -1 is below any index; both must be
// refused before they are used as one.
TEST_F(WindowsFileSystemTest, AHandleNotHeldIsAnInvalidHandle) {
  std::array<std::uint8_t, 1> byte{};
  EXPECT_EQ(files.readAt(7, 0, byte).error().code, dos_error::invalidHandle);
  EXPECT_EQ(files.close(-1).error().code, dos_error::invalidHandle);
}

TEST_F(WindowsFileSystemTest, HandlesAreSmallIndicesUsedAgainOnceFree) {
  temp.write("DATA", "x");
  const FileHandle first = files.open(dosName("DATA"), OpenAccess::readOnly).value();
  const FileHandle second = files.open(dosName("DATA"), OpenAccess::readOnly).value();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  // Handle 1 stays open, so the next open must fill the gap at 0 and not go on to 2.
  files.close(first);
  EXPECT_EQ(files.open(dosName("DATA"), OpenAccess::readOnly).value(), 0);
}

TEST_F(WindowsFileSystemTest, CreatingNeverTruncatesAFileThatIsThere) {
  EXPECT_TRUE(files.createEmpty(dosName("NEW")).ok());
  EXPECT_TRUE(fs::exists(temp.path() / "NEW"));
  temp.write("NEW", "kept");
  // The file now has contents, and the call must still succeed without touching them.
  EXPECT_TRUE(files.createEmpty(dosName("NEW")).ok());
  EXPECT_EQ(contentsOf(temp.path() / "NEW"), "kept");
}

TEST_F(WindowsFileSystemTest, ACommittedTemporaryReplacesTheTargetAndLeavesNothingBehind) {
  temp.write("FAREA.002", "old backup");
  const FileHandle temporary = files.createTemporaryBeside(dosName("FAREA.002")).value();
  const std::string bytes = "new";
  files.writeAt(temporary, 0, oracle::bytesOf(bytes));
  ASSERT_TRUE(files.commitTemporary(temporary, dosName("FAREA.002")).ok());
  EXPECT_EQ(contentsOf(temp.path() / "FAREA.002"), "new");
  // The one entry left is the target: the temporary took its place and no longer has a name of its
  // own.
  EXPECT_EQ(std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator()), 1);
}

TEST_F(WindowsFileSystemTest, ADiscardedTemporaryIsRemoved) {
  const FileHandle temporary = files.createTemporaryBeside(dosName("FAREA.002")).value();
  // The temporary is a real file from the start, and the target's name is not created along with
  // it.
  EXPECT_EQ(std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator()), 1);
  files.discardTemporary(temporary);
  EXPECT_TRUE(fs::is_empty(temp.path()));
}

TEST_F(WindowsFileSystemTest, ATemporaryInAMissingDirectoryIsPathNotFound) {
  const HostResult<FileHandle> temporary = files.createTemporaryBeside(dosName("NONE\\FAREA.002"));
  ASSERT_FALSE(temporary.ok());
  EXPECT_EQ(temporary.error().code, dos_error::pathNotFound);
}

// A run killed while it copied left its temporary; the next copy into the directory clears it
// away, and leaves a running process's temporary and every other file: a user's own file that
// only looks like a temporary of an ended run, too.
TEST_F(WindowsFileSystemTest, ANewTemporaryClearsAwayThoseOfEndedRuns) {
  // This process is certainly running, so its temporary has to stay although the name has the full
  // form.
  const std::string running = "~cdmark-" + std::to_string(GetCurrentProcessId()) + "-999.tmp";
  // Apart from the running one and FAREA.DAT, each name misses the form in one place: a process
  // part or a last part that is no number, a process number of 0, or one too large for 32 bits.
  const std::vector<std::string> kept = {
      running,           "~cdmark-x-1.tmp",           "~cdmark-4000000000-notes.tmp",
      "~cdmark-0-1.tmp", "~cdmark-99999999999-1.tmp", "FAREA.DAT"};
  // 4000000000 fits in 32 bits, so the name is well formed; the test relies on no process having
  // that number.
  temp.write("~cdmark-4000000000-1.tmp", "left");
  for (const std::string& name : kept) temp.write(name, "left");
  // Creating a temporary is what sets off the clearing; the discard after it is for the new one.
  const FileHandle temporary = files.createTemporaryBeside(dosName("FAREA.002")).value();
  files.discardTemporary(temporary);
  EXPECT_FALSE(fs::exists(temp.path() / "~cdmark-4000000000-1.tmp"));
  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(temp.path() / name)) << name;
}

TEST_F(WindowsFileSystemTest, AnEndRemovesTemporariesNeverCommitted) {
  {
    WindowsFileSystem own;
    // The handle is neither committed nor discarded, so the removal is left to the end of the
    // object's scope.
    ASSERT_TRUE(own.createTemporaryBeside(dosName("FAREA.002")).ok());
  }
  EXPECT_TRUE(fs::is_empty(temp.path()));
}

// The second open differs in case and in access, so an identity taken from the name or the handle
// would not match.
TEST_F(WindowsFileSystemTest, TwoOpensOfOneFileHaveOneIdentity) {
  temp.write("DATA", "abcd");
  temp.write("OTHER", "x");
  const FileHandle first = files.open(dosName("DATA"), OpenAccess::readOnly).value();
  const FileHandle second = files.open(dosName("data"), OpenAccess::readWrite).value();
  const FileHandle other = files.open(dosName("OTHER"), OpenAccess::readOnly).value();
  const FileFacts facts = files.facts(first).value();
  EXPECT_EQ(facts.identity, files.facts(second).value().identity);
  EXPECT_NE(facts.identity, files.facts(other).value().identity);
  EXPECT_TRUE(facts.regular);
  EXPECT_EQ(facts.size, 4);
}

TEST_F(WindowsFileSystemTest, AHeldFileRefusesASecondHolderButNotThePlainOpens) {
  temp.write("FAREA.DAT", "record");
  const HostResult<FileHandle> held = files.openExclusive(dosName("FAREA.DAT"));
  ASSERT_TRUE(held.ok());
  WindowsFileSystem secondRun;
  const HostResult<FileHandle> again = secondRun.openExclusive(dosName("FAREA.DAT"));
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error().code, dos_error::sharingViolation);
  // The run's own record transfers go on beside its hold, and another program's too.
  const FileHandle plain = secondRun.open(dosName("FAREA.DAT"), OpenAccess::readWrite).value();
  std::array<std::uint8_t, 6> read{};
  EXPECT_EQ(secondRun.readAt(plain, 0, read).value(), 6u);
  const std::string bytes = "R";
  EXPECT_EQ(secondRun.writeAt(plain, 0, oracle::bytesOf(bytes)).value(), 1u);
  files.close(held.value());
  // The plain handle is still open here, so a plain open must not keep a later holder out either.
  EXPECT_TRUE(secondRun.openExclusive(dosName("FAREA.DAT")).ok());
}

// Of ten bytes, 4 move first; 100 asked for at 4 move the 6 that are left, and at 10 none, which
// is still a success.
TEST_F(WindowsFileSystemTest, ARangeCopyMovesTheBytesAndNothingPastTheEnd) {
  temp.write("FAREA.DAT", "0123456789");
  const FileHandle from = files.open(dosName("FAREA.DAT"), OpenAccess::readOnly).value();
  const FileHandle to = files.createTemporaryBeside(dosName("FAREA.002")).value();
  const CopiedRange first = files.copyRange(from, to, 0, 4).value();
  EXPECT_EQ(first.moved, 4u);
  EXPECT_FALSE(first.outOfRoom);
  EXPECT_EQ(files.copyRange(from, to, 4, 100).value().moved, 6u);
  EXPECT_EQ(files.copyRange(from, to, 10, 100).value().moved, 0u);
  EXPECT_TRUE(files.takeAccessOf(from, to).ok());
  ASSERT_TRUE(files.commitTemporary(to, dosName("FAREA.002")).ok());
  EXPECT_EQ(contentsOf(temp.path() / "FAREA.002"), "0123456789");
}

// A copy longer than one piece goes in pieces through the one buffer; a short piece after a
// long one carries none of the long one's bytes.
TEST_F(WindowsFileSystemTest, ARangeCopyInPiecesMovesEveryByteOnce) {
  std::string source(3 * 1024 * 1024 / 2, '\0');
  // The i / 251 term keeps the pattern from repeating every 256 bytes: byte 0 is 0 but byte 256 is
  // 1, so a piece put in the wrong place shows.
  for (std::size_t i = 0; i < source.size(); ++i)
    source[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  temp.write("FAREA.DAT", source);
  const FileHandle from = files.open(dosName("FAREA.DAT"), OpenAccess::readOnly).value();
  const FileHandle to = files.createTemporaryBeside(dosName("FAREA.002")).value();
  std::int64_t offset = 0;
  // A call may move less than it was asked to, so the offset goes on by what was moved. Each call
  // must move something, so the first two must not reach the end of the source.
  for (const std::size_t length : {source.size(), std::size_t{3}, source.size()}) {
    const CopiedRange copied = files.copyRange(from, to, offset, length).value();
    ASSERT_GT(copied.moved, 0u);
    ASSERT_LE(copied.moved, length);
    offset += static_cast<std::int64_t>(copied.moved);
  }
  while (offset < static_cast<std::int64_t>(source.size())) {
    const CopiedRange copied = files.copyRange(from, to, offset, source.size()).value();
    // Also ends the loop if a copy moves nothing, where the offset would stand still for good.
    ASSERT_GT(copied.moved, 0u);
    offset += static_cast<std::int64_t>(copied.moved);
  }
  ASSERT_TRUE(files.commitTemporary(to, dosName("FAREA.002")).ok());
  // Compared inside EXPECT_TRUE, so a failure does not print two strings of 1.5 MiB.
  EXPECT_TRUE(contentsOf(temp.path() / "FAREA.002") == source);
}

TEST_F(WindowsFileSystemTest, ARangeCopyGoesOnlyIntoATemporary) {
  temp.write("A", "a");
  const FileHandle from = files.open(dosName("A"), OpenAccess::readOnly).value();
  // Opened for writing, so the refusal comes from its not being a temporary and not from its
  // access.
  const FileHandle plain = files.open(dosName("A"), OpenAccess::readWrite).value();
  EXPECT_EQ(files.copyRange(from, plain, 0, 1).error().code, dos_error::invalidHandle);
  EXPECT_EQ(files.takeAccessOf(from, plain).error().code, dos_error::invalidHandle);
}

}  // namespace
}  // namespace cdmark::host
