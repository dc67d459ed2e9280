// The fake stands in for the host in every file test, so its own behaviour is pinned here: a
// fake that drifts from the host would let the tests above it pass for the wrong reasons.

#include "fakes/fake_file_system.h"

#include <gtest/gtest.h>

#include <array>

namespace cdmark::fakes {
namespace {

using host::OpenAccess;

// Already in normalised form, so it can be compared directly with what fileNames returns.
constexpr const char* kFile = "C:\\BBS\\MWORK\\FAREA.DAT";

std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

TEST(FakeFileSystemTest, NamesMatchWithoutRegardToCaseOrSeparator) {
  FakeFileSystem files;
  files.setFile("c:/bbs/mwork/farea.dat", "abc");
  EXPECT_TRUE(files.hasFile(kFile));
  const auto handle = files.open(kFile, OpenAccess::readOnly);
  ASSERT_TRUE(handle.ok());
  // The first handle given out is 5, the lowest above the standard devices.
  EXPECT_EQ(handle.value(), 5);
}

TEST(FakeFileSystemTest, MissingFileAndMissingDirectoryAreTold) {
  FakeFileSystem files;
  files.addDirectory("C:\\BBS\\MWORK");
  // The three refusals differ by what exists: the directory without the file gives 2, no such
  // directory gives 3, and a directory opened as a file gives 5.
  EXPECT_EQ(files.open(kFile, OpenAccess::readWrite).error().code, 2);
  EXPECT_EQ(files.open("C:\\BBS\\NONE\\FAREA.DAT", OpenAccess::readWrite).error().code, 3);
  EXPECT_EQ(files.open("C:\\BBS\\MWORK", OpenAccess::readOnly).error().code, 5);
  EXPECT_EQ(files.createEmpty("C:\\BBS\\NONE\\FAREA.DAT").error().code, 3);
  ASSERT_TRUE(files.createEmpty(kFile).ok());
  EXPECT_TRUE(files.fileBytes(kFile).empty());
  // A creation hands out no handle, so there is none to close.
  EXPECT_EQ(files.openHandleCount(), 0u);
}

TEST(FakeFileSystemTest, CreationLeavesAnExistingFileAlone) {
  FakeFileSystem files;
  files.setFile(kFile, "keep");
  // A caller may create without looking first: success does not mean that the file is new or
  // empty.
  ASSERT_TRUE(files.createEmpty(kFile).ok());
  EXPECT_EQ(files.fileBytes(kFile), bytesOf("keep"));
}

TEST(FakeFileSystemTest, TransfersHonourTheAccessMode) {
  FakeFileSystem files;
  files.setFile(kFile, "abcdef");
  std::array<std::uint8_t, 4> buffer{};
  const auto reader = files.open(kFile, OpenAccess::readOnly).value();
  const auto writer = files.open(kFile, OpenAccess::writeOnly).value();
  EXPECT_EQ(reader, 5);
  EXPECT_EQ(writer, 6);
  // The 5 here is DOS "access denied"; that the reader's handle is 5 as well is chance.
  EXPECT_EQ(files.writeAt(reader, 0, buffer).error().code, 5);
  EXPECT_EQ(files.readAt(writer, 0, buffer).error().code, 5);
  // Six bytes less the offset of 4 leave 2, fewer than the buffer holds, and that is no error.
  EXPECT_EQ(files.readAt(reader, 4, buffer).value(), 2u);
  EXPECT_EQ(files.readAt(99, 0, buffer).error().code, 6);
}

TEST(FakeFileSystemTest, WritePastTheEndFillsTheGapWithZeros) {
  FakeFileSystem files;
  files.setFile(kFile, "ab");
  const auto handle = files.open(kFile, OpenAccess::readWrite).value();
  const std::array<std::uint8_t, 1> z{'z'};
  // The file grows from 2 bytes to 5: offsets 2 and 3 become zeros and the new byte lands at 4.
  EXPECT_EQ(files.writeAt(handle, 4, z).value(), 1u);
  EXPECT_EQ(files.fileBytes(kFile), (std::vector<std::uint8_t>{'a', 'b', 0, 0, 'z'}));
  EXPECT_EQ(files.size(handle).value(), 5);
}

TEST(FakeFileSystemTest, InjectedFaultsHitTheNthCallOnceOrFromThenOn) {
  FakeFileSystem files;
  files.setFile(kFile, "x");
  // Each kind has its own count, so the opens below do not bring the fault on size any nearer.
  files.failCall(FileCall::open, 2, 32);
  files.failCall(FileCall::size, 2, 31, Repeat::fromThenOn);
  const auto first = files.open(kFile, OpenAccess::readWrite);
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(files.open(kFile, OpenAccess::readWrite).error().code, 32);
  // The third open is past the single fault and succeeds, where the third size call still fails.
  EXPECT_TRUE(files.open(kFile, OpenAccess::readWrite).ok());
  EXPECT_TRUE(files.size(first.value()).ok());
  EXPECT_EQ(files.size(first.value()).error().code, 31);
  EXPECT_EQ(files.size(first.value()).error().code, 31);
  // Refused calls count as well: one success and two failures make 3.
  EXPECT_EQ(files.callCount(FileCall::size), 3);
  // Index 1 is the second open, the one that was refused.
  EXPECT_EQ(files.callsOf(FileCall::open)[1].dosError, 32);
}

TEST(FakeFileSystemTest, RefusalCanTargetOneAccessModeAndOneName) {
  FakeFileSystem files;
  files.setFile(kFile, "x");
  files.setFile("C:\\OTHER.DAT", "y");
  files.refuseOpen(OpenAccess::readWrite, 5, kFile);
  EXPECT_EQ(files.open(kFile, OpenAccess::readWrite).error().code, 5);
  // Same name in another mode, then same mode with another name: each differs from the refusal in
  // one point, and both pass.
  EXPECT_TRUE(files.open(kFile, OpenAccess::readOnly).ok());
  EXPECT_TRUE(files.open("C:\\OTHER.DAT", OpenAccess::readWrite).ok());
}

TEST(FakeFileSystemTest, AFailedCloseStillFreesTheHandle) {
  FakeFileSystem files;
  files.setFile(kFile, "x");
  files.failCall(FileCall::close, 1, 31);
  const auto handle = files.open(kFile, OpenAccess::readWrite).value();
  EXPECT_EQ(files.close(handle).error().code, 31);
  EXPECT_FALSE(files.isOpen(handle));
  // The second close is past the single fault, so the 6 comes from the handle no longer being
  // there.
  EXPECT_EQ(files.close(handle).error().code, 6);
}

TEST(FakeFileSystemTest, ShortWritesAndAFullDiskMoveOnlyPart) {
  FakeFileSystem files;
  files.setFile(kFile, "");
  const auto handle = files.open(kFile, OpenAccess::readWrite).value();
  const std::array<std::uint8_t, 10> ten{};
  files.shortWrite(1, 3);
  // The second write starts again at 0, overwrites the 3 bytes already moved and leaves the file
  // 10 bytes long.
  EXPECT_EQ(files.writeAt(handle, 0, ten).value(), 3u);
  EXPECT_EQ(files.writeAt(handle, 0, ten).value(), 10u);
  // The room counts from now on; the 10 bytes already written are not charged against it.
  files.limitFreeSpace(4);
  EXPECT_EQ(files.writeAt(handle, 8, ten).value(), 6u);  // 2 overwritten, 4 new
  // The write before used up the last 4 bytes, and this one starts right at the end, so nothing
  // fits. A full disk shows as 0 bytes moved, not as an error.
  EXPECT_EQ(files.writeAt(handle, 14, ten).value(), 0u);
  EXPECT_EQ(files.fileBytes(kFile).size(), 14u);
}

TEST(FakeFileSystemTest, AFileCanShrinkBetweenTwoReads) {
  FakeFileSystem files;
  files.setFile(kFile, "abcdef");
  files.shrinkBeforeRead(2, kFile, 2);
  const auto handle = files.open(kFile, OpenAccess::readOnly).value();
  std::array<std::uint8_t, 6> buffer{};
  EXPECT_EQ(files.readAt(handle, 0, buffer).value(), 6u);
  // The same handle and offset give less the second time, because the cut is made between the two
  // reads and the handle keeps no copy of the contents.
  EXPECT_EQ(files.readAt(handle, 0, buffer).value(), 2u);
}

TEST(FakeFileSystemTest, HandleLimitRefusesWithDosFour) {
  FakeFileSystem files;
  files.setFile(kFile, "x");
  // The open below uses up the single handle, so both a second open and a temporary are refused; a
  // temporary needs a handle too.
  files.limitOpenHandles(1);
  ASSERT_TRUE(files.open(kFile, OpenAccess::readWrite).ok());
  EXPECT_EQ(files.open(kFile, OpenAccess::readWrite).error().code, 4);
  EXPECT_EQ(files.createTemporaryBeside(kFile).error().code, 4);
}

TEST(FakeFileSystemTest, TemporaryReplacesTheTargetOnlyWhenCommitted) {
  FakeFileSystem files;
  files.setFile(kFile, "old");
  const std::array<std::uint8_t, 3> fresh{'n', 'e', 'w'};
  const auto kept = files.createTemporaryBeside(kFile).value();
  ASSERT_TRUE(files.writeAt(kept, 0, fresh).ok());
  // The new bytes are in the temporary's own file until the commit, so a reader of the target
  // still gets the old ones.
  EXPECT_EQ(files.fileBytes(kFile), bytesOf("old"));
  ASSERT_TRUE(files.commitTemporary(kept, kFile).ok());
  EXPECT_EQ(files.fileBytes(kFile), bytesOf("new"));

  const auto dropped = files.createTemporaryBeside(kFile).value();
  files.discardTemporary(dropped);
  // Checking the names shows that neither the committed temporary nor the discarded one left a
  // file behind, and the handle count shows the same for handles.
  EXPECT_EQ(files.fileNames(), std::vector<std::string>{kFile});
  EXPECT_EQ(files.openHandleCount(), 0u);
}

TEST(FakeFileSystemTest, AFailedCommitLeavesTheTargetAndNoTemporary) {
  FakeFileSystem files;
  files.setFile(kFile, "old");
  // The fault hits the commit alone; creating the temporary is another kind of call and goes
  // through.
  files.failCall(FileCall::commitTemporary, 1, 29);
  const auto temporary = files.createTemporaryBeside(kFile).value();
  EXPECT_EQ(files.commitTemporary(temporary, kFile).error().code, 29);
  EXPECT_EQ(files.fileBytes(kFile), bytesOf("old"));
  // A caller has nothing to clean up after a failed commit: file and handle of the temporary are
  // both gone.
  EXPECT_EQ(files.fileNames(), std::vector<std::string>{kFile});
  EXPECT_EQ(files.openHandleCount(), 0u);
}

TEST(FakeFileSystemTest, AShortReadMovesOnlyItsPieceAndTheNextReadTheRest) {
  FakeFileSystem files;
  files.setFile(kFile, std::vector<std::uint8_t>(4096, 0x33));
  files.shortRead(1, 1300);
  const auto handle = files.open(kFile, OpenAccess::readOnly);
  std::array<std::uint8_t, 4096> record{};
  EXPECT_EQ(files.readAt(handle.value(), 0, record).value(), 1300u);
  // The rest is 4096 - 1300 = 2796 bytes, and the cut applied to read 1 only, so one more read
  // gets them all.
  EXPECT_EQ(files.readAt(handle.value(), 1300, std::span(record).subspan(1300)).value(), 2796u);
}

// As flock: one holder at a time, released by its close; plain opens are never stopped.
TEST(FakeFileSystemTest, OneHolderAtATimeAndPlainOpensGoOn) {
  FakeFileSystem files;
  files.setFile(kFile, "abc");
  const auto held = files.openExclusive(kFile);
  ASSERT_TRUE(held.ok());
  EXPECT_EQ(files.openExclusive(kFile).error().code, 32);
  // A hold stops other holders only, so this plain open succeeds while the file is held.
  EXPECT_TRUE(files.open(kFile, OpenAccess::readWrite).ok());
  // Closing the holder's handle is what releases the file; the plain handle opened above stays
  // open and does not get in the way.
  files.close(held.value());
  EXPECT_TRUE(files.openExclusive(kFile).ok());
  files.holdByAnotherRun("c:\\bbs\\mwork\\farea.dat");
  // A fresh fake with no open handles, so the refusal below can come only from the other run's
  // hold.
  FakeFileSystem other;
  other.setFile(kFile, "abc");
  other.holdByAnotherRun(kFile);
  EXPECT_EQ(other.openExclusive(kFile).error().code, 32);
}

TEST(FakeFileSystemTest, ARangeCopyMovesOnePieceThroughAReadAndAWrite) {
  FakeFileSystem files;
  files.addDirectory("C:\\BBS\\MWORK");
  files.setFile(kFile, std::vector<std::uint8_t>(100000, 0x44));
  const auto source = files.open(kFile, OpenAccess::readOnly);
  const auto temporary = files.createTemporaryBeside("C:\\BBS\\MWORK\\FAREA.002");
  const auto copied = files.copyRange(source.value(), temporary.value(), 0, 100000);
  // 100000 bytes are asked for, but one call moves at most 64 * 1024 = 65536; the caller has to go
  // on from there.
  EXPECT_EQ(copied.value().moved, 65536u);
  // Moving less than was asked is not a lack of room: the write took all that was read.
  EXPECT_FALSE(copied.value().outOfRoom);
  EXPECT_EQ(files.callCount(FileCall::readAt), 1);
  EXPECT_EQ(files.callCount(FileCall::writeAt), 1);
  files.limitFreeSpace(100);
  // The temporary is 65536 bytes long, so every byte written from there on is growth. 34464 bytes
  // are read and only 100 fit.
  const auto full = files.copyRange(source.value(), temporary.value(), 65536, 100000 - 65536);
  EXPECT_EQ(full.value().moved, 100u);
  EXPECT_TRUE(full.value().outOfRoom);
}

}  // namespace
}  // namespace cdmark::fakes
