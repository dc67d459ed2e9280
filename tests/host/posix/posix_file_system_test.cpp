// The POSIX file system on real files: DOS names matched to host names without regard to case,
// host errors turned into DOS errors, and temporaries that replace a file whole or not at all.

#include "host/posix/posix_file_system.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <array>
#include <filesystem>
#include <string>

#include "support/file_test_support.h"
#include "support/scoped_temp_dir.h"

namespace cdmark::host {
namespace {

namespace fs = std::filesystem;
using file_test::Bytes;
using file_test::readBytes;
using file_test::writeBytes;

constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5;
constexpr int kInvalidHandle = 6;
constexpr int kInvalidDrive = 15;

// Copies the characters only, with no terminating zero, so the result compares equal to what
// readBytes gives for a file holding just that text.
Bytes bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// Each test gets a new temporary directory and a new file system object. Files are prepared and
// checked by host path through std::filesystem, while the calls under test take DOS names, so a
// mistake in name matching cannot hide itself. The spelling given to put() is exactly the one on
// disk, which many tests depend on; the host's file system must therefore tell upper case from
// lower.
class PosixFileSystemTest : public ::testing::Test {
 protected:
  // The DOS name of `below` in the temporary directory, with DOS separators.
  std::string dos(const std::string& below) const {
    std::string name = temp.path().string() + "\\" + below;
    // Every slash is turned, those of the temporary directory's own path included: /tmp/t with
    // mwork/F.DAT becomes \tmp\t\mwork\F.DAT. Case is left as it is.
    for (char& c : name) {
      if (c == '/') c = '\\';
    }
    return name;
  }

  // Reads through the file system under test, from offset 0 and at most 256 bytes, so it suits
  // only short test files. A failed open comes back as text such as "<error 2>", which lets a
  // failed comparison show the DOS code.
  std::string contentsOf(const std::string& dosName) {
    const auto file = files.open(dosName, OpenAccess::readOnly);
    if (!file.ok()) return "<error " + std::to_string(file.error().code) + ">";
    std::array<std::uint8_t, 256> buffer{};
    const auto moved = files.readAt(file.value(), 0, buffer);
    files.close(file.value());
    // Cut to the count that was read; the rest of the buffer is still zeros and would spoil the
    // comparison.
    return std::string(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(moved.value()));
  }

  // Gives 0 when the open succeeds, which none of the expected codes above equals. The handle is
  // closed at once, so repeated calls hold nothing open.
  int openError(const std::string& dosName, OpenAccess access = OpenAccess::readWrite) {
    const auto file = files.open(dosName, access);
    if (file.ok()) files.close(file.value());
    return file.ok() ? 0 : file.error().code;
  }

  // A successful open answers unnamed, so a test that expects a particular cause also fails when
  // nothing was refused.
  FailureCause openCause(const std::string& dosName) {
    const auto file = files.open(dosName, OpenAccess::readOnly);
    if (file.ok()) files.close(file.value());
    return file.ok() ? FailureCause::unnamed : file.error().cause;
  }

  // Makes the missing directories first and writes by host path, so no DOS name matching takes
  // part in setting up a test.
  void put(const fs::path& below, std::string_view text) {
    fs::create_directories((temp.path() / below).parent_path());
    writeBytes(temp.path() / below, bytesOf(text));
  }

  ScopedTempDir temp;
  // Declared after temp, so it is destroyed first: the file system object is gone before the
  // directory it worked in.
  PosixFileSystem files;
};

// A letter and colon are refused whether a separator follows or not, in either case, and by
// creation and temporaries as well as by open. The answer is the drive error, not "path not
// found".
TEST_F(PosixFileSystemTest, DriveLetterIsAnUnknownDrive) {
  EXPECT_EQ(openError("C:\\BBS\\MWORK\\FAREA.DAT"), kInvalidDrive);
  EXPECT_EQ(openError("c:farea.dat"), kInvalidDrive);
  EXPECT_EQ(files.createEmpty("C:\\FAREA.DAT").error().code, kInvalidDrive);
  EXPECT_EQ(files.createTemporaryBeside("D:\\FAREA.002").error().code, kInvalidDrive);
}

TEST_F(PosixFileSystemTest, BothSeparatorsAndDoubledOnesSeparateNames) {
  put("board/mwork/farea.dat", "records");
  EXPECT_EQ(contentsOf(dos("BOARD\\MWORK\\FAREA.DAT")), "records");
  EXPECT_EQ(contentsOf(dos("BOARD/MWORK/FAREA.DAT")), "records");
  EXPECT_EQ(contentsOf(dos("board\\\\mwork//farea.dat")), "records");
}

// Directories are matched in the same way as the file: none of the three names on disk is spelled
// as the DOS name has it.
TEST_F(PosixFileSystemTest, NamesOnThePathMatchWithoutRegardToCase) {
  put("Board/mWork/Farea.Dat", "mixed");
  EXPECT_EQ(contentsOf(dos("BOARD\\MWORK\\FAREA.DAT")), "mixed");
}

// The exact name has to be tried before variants are counted. Otherwise these three files would
// look ambiguous and be refused, as in the next test.
TEST_F(PosixFileSystemTest, ExactSpellingWinsOverCaseVariants) {
  put("mwork/FAREA.DAT", "exact");
  put("mwork/farea.dat", "lower");
  put("mwork/Farea.dat", "mixed");
  EXPECT_EQ(contentsOf(dos("mwork\\FAREA.DAT")), "exact");
}

TEST_F(PosixFileSystemTest, CaseOnlyTwinsWithoutAnExactOneAreRefused) {
  put("mwork/farea.dat", "lower");
  put("mwork/Farea.dat", "mixed");
  EXPECT_EQ(openError(dos("MWORK\\FAREA.DAT")), kAccessDenied);
  // Creation is refused too. Making FAREA.DAT here would add a third spelling, and that one would
  // then win every later open as the exact match.
  EXPECT_EQ(files.createEmpty(dos("MWORK\\FAREA.DAT")).error().code, kAccessDenied);

  // Here the directories are the twins. Each holds a single file.dat, yet the path is refused at
  // the directory, since either one could be meant.
  put("Twin/file.dat", "one");
  put("twin/file.dat", "two");
  EXPECT_EQ(openError(dos("TWIN\\FILE.DAT")), kAccessDenied);
}

// Access denied and path not found each stand for several causes; the words tell them apart.
TEST_F(PosixFileSystemTest, EachRefusalCarriesItsCause) {
  put("mwork/farea.dat", "lower");
  put("mwork/Farea.dat", "mixed");
  EXPECT_EQ(openCause(dos("MWORK\\FAREA.DAT")), FailureCause::caseTwins);
  // The name is found, by case matching on the way, but what it names is a directory.
  fs::create_directories(temp.path() / "dir" / "FAREA.DAT");
  EXPECT_EQ(openCause(dos("DIR\\FAREA.DAT")), FailureCause::isDirectory);
  fs::create_directories(temp.path() / "loop");
  // The link's target is relative to its own directory, so it points at itself and can never be
  // resolved.
  fs::create_symlink("FAREA.DAT", temp.path() / "loop" / "FAREA.DAT");
  EXPECT_EQ(openCause(dos("LOOP\\FAREA.DAT")), FailureCause::linkLoop);
  fs::create_directories(temp.path() / "nowhere");
  // GONE.DAT does not exist, so the link leads nowhere. The check goes through createEmpty, which
  // has to refuse rather than make the missing target.
  fs::create_symlink("GONE.DAT", temp.path() / "nowhere" / "FAREA.DAT");
  const auto created = files.createEmpty(dos("NOWHERE\\FAREA.DAT"));
  ASSERT_FALSE(created.ok());
  EXPECT_EQ(created.error().code, kAccessDenied);
  EXPECT_EQ(created.error().cause, FailureCause::danglingLink);
}

// What may be changed is told without opening anything for writing; a directory must take
// new names. Root may change every file, so the user is nobody.
TEST_F(PosixFileSystemTest, MayChangeFollowsTheUsersRights) {
  put("open/FAREA.DAT", "x");
  put("open/READONLY.DAT", "x");
  put("shut/FAREA.DAT", "x");
  // The other user must be able to pass through the temporary directory itself, or every name
  // below it would be refused and the bits would tell nothing.
  file_test::openToEveryone(temp.path());
  file_test::openToEveryone(temp.path() / "open");
  fs::permissions(temp.path() / "open" / "FAREA.DAT", fs::perms::all);
  fs::permissions(temp.path() / "open" / "READONLY.DAT",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // Readable and searchable, but without write permission: no name can be added here, though files
  // inside can still be reached.
  fs::permissions(temp.path() / "shut", fs::perms::owner_read | fs::perms::owner_exec |
                                            fs::perms::group_read | fs::perms::group_exec |
                                            fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(temp.path() / "shut" / "FAREA.DAT", fs::perms::all);
  // The position in this list is the bit number in the answer below: 0 is open\farea.dat, 5 is
  // open\NONE.DAT. Changing the order changes the expected mask.
  const std::vector<std::string> names = {dos("open\\farea.dat"),    dos("OPEN"),
                                          dos("open\\READONLY.DAT"), dos("shut"),
                                          dos("shut\\FAREA.DAT"),    dos("open\\NONE.DAT")};
  // One bit for each name the user may not change.
  const auto refused = file_test::runUnprivileged([&] {
    // Built inside the lambda, so nothing that the fixture's object may have found out with more
    // rights is used.
    PosixFileSystem own;
    int bits = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (!own.checkMayChange(names[i]).ok()) bits |= 1 << i;
    }
    return bits;
  });
  // The answer is a single int, so code and cause are packed together: code 5 with the cause
  // permissionDenied gives 5 * 10 + 1 = 51, and the same code with another cause gives 50.
  const auto readOnly = file_test::runUnprivileged([&] {
    const HostStatus status = PosixFileSystem().checkMayChange(names[2]);
    if (status.ok()) return 0;
    return status.error().code * 10 + (status.error().cause == FailureCause::permissionDenied);
  });
  // Done before the assertions, since a failed ASSERT leaves the test at once and the directory
  // would stay shut.
  fs::permissions(temp.path() / "shut", fs::perms::owner_all);  // so it can be cleaned up
  ASSERT_TRUE(refused && readOnly) << "could not run as an unprivileged user";
  // Bits 2, 3 and 5. Bit 4 stays clear: shut\FAREA.DAT may be written by everyone, and changing a
  // file's contents needs no write permission on its directory.
  EXPECT_EQ(*refused, 0b101100) << "the read-only file, the shut directory and the missing name";
  EXPECT_EQ(*readOnly, kAccessDenied * 10 + 1);
}

// The line between the two codes: 2 when only the last name is missing, 3 when something before it
// is missing or is not a directory.
TEST_F(PosixFileSystemTest, MissingFileDirectoryAndFileUsedAsDirectory) {
  put("mwork/farea.dat", "x");
  EXPECT_EQ(openError(dos("MWORK\\FAREA.002")), kFileNotFound);
  EXPECT_EQ(openError(dos("NONE\\FAREA.DAT")), kPathNotFound);
  EXPECT_EQ(openError(dos("MWORK\\FAREA.DAT\\X")), kPathNotFound);
  EXPECT_EQ(openError(dos("MWORK\\FAREA.DAT\\.")), kPathNotFound) << "a file has no '.'";
  // The ".." must not be folded away as text. That would leave MWORK\FAREA.DAT, which exists, and
  // the open would succeed although the path leads through a file.
  EXPECT_EQ(openError(dos("MWORK\\FAREA.DAT\\..\\FAREA.DAT")), kPathNotFound);
  EXPECT_EQ(files.createEmpty(dos("NONE\\FAREA.DAT")).error().code, kPathNotFound);
}

// POSIX lets a directory be opened read-only, so the host's own refusal covers only the writing
// modes; the read-only one has to be refused by a check.
TEST_F(PosixFileSystemTest, DirectoryCannotBeOpenedInAnyMode) {
  fs::create_directories(temp.path() / "mwork" / "farea.dat");
  for (const auto access : {OpenAccess::readWrite, OpenAccess::writeOnly, OpenAccess::readOnly}) {
    // This spelling reaches the directory by case matching, the next one exactly; both ways must
    // refuse it.
    EXPECT_EQ(openError(dos("MWORK\\FAREA.DAT"), access), kAccessDenied);
    EXPECT_EQ(openError(dos("mwork\\farea.dat"), access), kAccessDenied);
  }
}

// The two parts of the path are treated differently: directories that exist keep their spelling on
// disk, while the new last name is put in upper case even when asked for in lower.
TEST_F(PosixFileSystemTest, CreatedFileGetsTheUpperCaseNameInTheMatchedDirectory) {
  fs::create_directories(temp.path() / "board" / "mwork");
  ASSERT_TRUE(files.createEmpty(dos("BOARD\\MWORK\\farea.dat")).ok());
  EXPECT_EQ(fs::file_size(temp.path() / "board" / "mwork" / "FAREA.DAT"), 0u);
  // Exactly one entry, so no farea.dat was left beside FAREA.DAT.
  EXPECT_EQ(std::distance(fs::directory_iterator(temp.path() / "board" / "mwork"),
                          fs::directory_iterator()),
            1);
}

// Creating a name that exists is a success that changes nothing: the file is not emptied. No
// upper-case file may appear either, since as the exact match it would hide the old contents from
// then on.
TEST_F(PosixFileSystemTest, CreationLeavesAFileThatExistsInAnotherCase) {
  put("mwork/farea.dat", "keep me");
  ASSERT_TRUE(files.createEmpty(dos("MWORK\\FAREA.DAT")).ok());
  EXPECT_EQ(contentsOf(dos("MWORK\\FAREA.DAT")), "keep me");
  EXPECT_FALSE(fs::exists(temp.path() / "mwork" / "FAREA.DAT"));
}

// One file system object serves all three opens, so whatever it kept from the first is out of date
// after the rename. It must look in the directory again, and report "file not found" only when no
// spelling is left.
TEST_F(PosixFileSystemTest, RememberedPathIsMatchedAgainWhenItIsGone) {
  put("mwork/farea.dat", "first");
  EXPECT_EQ(contentsOf(dos("MWORK\\FAREA.DAT")), "first");
  fs::rename(temp.path() / "mwork" / "farea.dat", temp.path() / "mwork" / "Farea.Dat");
  EXPECT_EQ(contentsOf(dos("MWORK\\FAREA.DAT")), "first");
  fs::remove(temp.path() / "mwork" / "Farea.Dat");
  EXPECT_EQ(openError(dos("MWORK\\FAREA.DAT")), kFileNotFound);
}

// A directory that may be searched but not listed: only a name that needs no listing opens.
TEST_F(PosixFileSystemTest, ExactNameOpensWithoutListingItsDirectory) {
  const fs::path hidden = temp.path() / "hidden";
  put("hidden/FAREA.DAT", "exact");
  put("hidden/farea.002", "lower");
  file_test::openToEveryone(temp.path());
  fs::permissions(hidden / "FAREA.DAT", fs::perms::all);
  // Execute permission alone on a directory lets known names be reached but not read out as a
  // list.
  fs::permissions(hidden, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec);
  const std::string exact = dos("hidden\\FAREA.DAT");
  const std::string needsListing = dos("hidden\\FAREA.002");
  const auto result = file_test::runUnprivileged([&] {
    PosixFileSystem own;
    // Each outcome has its own number: 100 and more means the exact name failed, 99 that the
    // second name opened although it needed a listing, and a plain DOS code is the second open's
    // refusal.
    const auto opened = own.open(exact, OpenAccess::readOnly);
    if (!opened.ok()) return 100 + opened.error().code;
    const auto listed = own.open(needsListing, OpenAccess::readOnly);
    return listed.ok() ? 99 : listed.error().code;
  });
  fs::permissions(hidden, fs::perms::owner_all);  // so the directory can be cleaned up
  ASSERT_TRUE(result) << "could not run as an unprivileged user";
  // The second name must give "access denied", not "file not found": without a listing nobody can
  // say that the file is missing.
  EXPECT_EQ(*result, kAccessDenied);
}

TEST_F(PosixFileSystemTest, TransferRefusedByTheAccessModeIsAccessDenied) {
  put("f.dat", "abc");
  std::array<std::uint8_t, 3> buffer{};
  // Two handles on the same file, each lacking one of the rights. The host calls this a bad
  // descriptor, but the handle is valid, so DOS programs must see 5 and not 6.
  const FileHandle reader = files.open(dos("F.DAT"), OpenAccess::readOnly).value();
  const FileHandle writer = files.open(dos("F.DAT"), OpenAccess::writeOnly).value();
  EXPECT_EQ(files.writeAt(reader, 0, buffer).error().code, kAccessDenied);
  EXPECT_EQ(files.readAt(writer, 0, buffer).error().code, kAccessDenied);
  // Three bytes are asked for from offset 1 of "abc" and two are left; reaching the end gives a
  // short count, not an error.
  EXPECT_EQ(files.readAt(reader, 1, buffer).value(), 2u);
  // Asking for the size needs no right to read.
  EXPECT_EQ(files.size(writer).value(), 3);
  EXPECT_TRUE(files.close(reader).ok());
  EXPECT_TRUE(files.close(writer).ok());
}

TEST_F(PosixFileSystemTest, HandleItDidNotOpenIsInvalid) {
  std::array<std::uint8_t, 1> buffer{};
  // 0 and 2 are normally open descriptors of this very process. Handles must therefore be checked
  // against those the object opened itself; asking the host would let close(2) shut standard
  // error.
  for (const FileHandle stranger : {-1, 0, 2, 999}) {
    EXPECT_EQ(files.readAt(stranger, 0, buffer).error().code, kInvalidHandle);
    EXPECT_EQ(files.writeAt(stranger, 0, buffer).error().code, kInvalidHandle);
    EXPECT_EQ(files.size(stranger).error().code, kInvalidHandle);
    EXPECT_EQ(files.close(stranger).error().code, kInvalidHandle);
  }
  put("f.dat", "x");
  const FileHandle file = files.open(dos("F.DAT"), OpenAccess::readWrite).value();
  ASSERT_TRUE(files.close(file).ok());
  // A closed handle is forgotten at once. The host may give its number to another file, which a
  // second close would otherwise hit.
  EXPECT_EQ(files.close(file).error().code, kInvalidHandle);
}

TEST_F(PosixFileSystemTest, FullDiskWriteMovesNothingAndIsNoError) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this host";
  // Named from the root and in upper case, so it is matched to /dev/full like any other path. Each
  // write to that device fails as on a full disk.
  const auto full = files.open("\\DEV\\FULL", OpenAccess::writeOnly);
  ASSERT_TRUE(full.ok());
  const std::array<std::uint8_t, 16> bytes{};
  const auto moved = files.writeAt(full.value(), 0, bytes);
  // DOS reports a full disk as a successful write with a short count, so callers must compare the
  // count and not rely on ok() alone.
  ASSERT_TRUE(moved.ok());
  EXPECT_EQ(moved.value(), 0u);
}

TEST_F(PosixFileSystemTest, NoFreeHandleIsTooManyOpenFiles) {
  put("f.dat", "x");
  const std::string name = dos("F.DAT");
  // Run in a child, so the lowered limit cannot disturb the test program or the tests after it.
  // 200 marks a failed setup, well away from the DOS codes used here.
  const auto result = file_test::runInChild([&] {
    PosixFileSystem own;
    rlimit found{};
    if (::getrlimit(RLIMIT_NOFILE, &found) != 0) return 200;
    // Descriptors 0 to 2 are taken, so a limit of 3 leaves none. Only the soft limit is
    // lowered, so it can be raised again before anything else (a sanitizer's checks among
    // them) needs a descriptor.
    const rlimit none{3, found.rlim_max};
    if (::setrlimit(RLIMIT_NOFILE, &none) != 0) return 200;
    const auto opened = own.open(name, OpenAccess::readOnly);
    ::setrlimit(RLIMIT_NOFILE, &found);
    return opened.ok() ? 0 : opened.error().code;
  });
  ASSERT_TRUE(result);
  EXPECT_EQ(*result, kTooManyOpenFiles);
}

TEST_F(PosixFileSystemTest, CommittedTemporaryReplacesTheTargetUnderItsOwnSpelling) {
  put("mwork/farea.002", "old backup");
  const auto temporary = files.createTemporaryBeside(dos("MWORK\\FAREA.002"));
  ASSERT_TRUE(temporary.ok());
  // Only the old backup is listed although the temporary is already open.
  EXPECT_EQ(std::distance(fs::directory_iterator(temp.path() / "mwork"), fs::directory_iterator()),
            1)
      << "a temporary has no name while it is written";
  ASSERT_TRUE(files.writeAt(temporary.value(), 0, bytesOf("new backup")).ok());
  // Until the commit, readers of the target still get the old contents in full.
  EXPECT_EQ(contentsOf(dos("MWORK\\FAREA.002")), "old backup");
  ASSERT_TRUE(files.commitTemporary(temporary.value(), dos("MWORK\\FAREA.002")).ok());
  // The replacement takes over the spelling found on disk, farea.002, not the one in the DOS name.
  // A new FAREA.002 beside it would leave two files, which the count below rules out.
  EXPECT_EQ(readBytes(temp.path() / "mwork" / "farea.002"), bytesOf("new backup"));
  EXPECT_EQ(std::distance(fs::directory_iterator(temp.path() / "mwork"), fs::directory_iterator()),
            1);
}

TEST_F(PosixFileSystemTest, CommittedTemporaryMakesAMissingTargetInUpperCase) {
  fs::create_directories(temp.path() / "mwork");
  const FileHandle temporary = files.createTemporaryBeside(dos("mwork\\farea.002")).value();
  ASSERT_TRUE(files.writeAt(temporary, 0, bytesOf("copy")).ok());
  ASSERT_TRUE(files.commitTemporary(temporary, dos("mwork\\farea.002")).ok());
  EXPECT_EQ(readBytes(temp.path() / "mwork" / "FAREA.002"), bytesOf("copy"));
  // The commit uses the handle up, so the caller must not close it afterwards.
  EXPECT_EQ(files.close(temporary).error().code, kInvalidHandle);
}

TEST_F(PosixFileSystemTest, FailedCommitLeavesNoTemporaryBehind) {
  // A directory stands where the target should go. The temporary can still be made, because only
  // the directory around it matters then; the refusal comes at the commit.
  fs::create_directories(temp.path() / "mwork" / "FAREA.002");
  const FileHandle temporary = files.createTemporaryBeside(dos("MWORK\\FAREA.002")).value();
  ASSERT_TRUE(files.writeAt(temporary, 0, bytesOf("copy")).ok());
  EXPECT_EQ(files.commitTemporary(temporary, dos("MWORK\\FAREA.002")).error().code, kAccessDenied);
  // The one entry is that directory: the failed commit left no file under any helper name.
  EXPECT_EQ(std::distance(fs::directory_iterator(temp.path() / "mwork"), fs::directory_iterator()),
            1);
}

TEST_F(PosixFileSystemTest, DiscardedOrAbandonedTemporariesAreRemoved) {
  fs::create_directories(temp.path() / "mwork");
  const auto dirEntries = [&] {
    return std::distance(fs::directory_iterator(temp.path() / "mwork"), fs::directory_iterator());
  };
  const FileHandle discarded = files.createTemporaryBeside(dos("MWORK\\FAREA.002")).value();
  files.discardTemporary(discarded);
  files.discardTemporary(discarded);  // a second time: nothing
  EXPECT_EQ(dirEntries(), 0);
  {
    // Neither committed nor discarded: leaving the scope destroys the object with its temporary
    // still open.
    PosixFileSystem abandoning;
    ASSERT_TRUE(abandoning.createTemporaryBeside(dos("MWORK\\FAREA.002")).ok());
    EXPECT_EQ(dirEntries(), 0);
  }
  EXPECT_EQ(dirEntries(), 0);
  // A program killed while it copies cleans nothing up; the copy must vanish with it.
  const std::string target = dos("MWORK\\FAREA.002");
  // Leaving by _exit runs no destructors, so no code of the file system gets a chance to tidy up.
  // The nameless file is freed by the kernel when its last descriptor goes.
  const auto killed = file_test::runInChild([&] {
    PosixFileSystem copying;
    const auto temporary = copying.createTemporaryBeside(target);
    if (!temporary.ok() || !copying.writeAt(temporary.value(), 0, bytesOf("half")).ok()) return 1;
    ::_exit(0);
  });
  ASSERT_TRUE(killed);
  EXPECT_EQ(*killed, 0);
  EXPECT_EQ(dirEntries(), 0);
  // A missing directory is reported when the temporary is asked for, before any data has been
  // written.
  EXPECT_EQ(files.createTemporaryBeside(dos("NONE\\FAREA.002")).error().code, kPathNotFound);
}

// Case twins: each spelling reaches its own board, and a spelling of neither refuses to guess.
TEST_F(PosixFileSystemTest, ATwinThatDiffersOnlyInCaseIsNeverTakenForTheNamedBoard) {
  // Two complete boards whose paths differ only in one directory's case; the contents tell which
  // one was reached.
  put("P/board/MWORK/FAREA.DAT", "lower");
  put("P/BOARD/MWORK/FAREA.DAT", "upper");
  EXPECT_EQ(contentsOf(dos("P\\board\\MWORK\\FAREA.DAT")), "lower");
  EXPECT_EQ(contentsOf(dos("P\\BOARD\\MWORK\\FAREA.DAT")), "upper");
  EXPECT_EQ(openError(dos("P\\Board\\MWORK\\FAREA.DAT")), kAccessDenied);
  // A new file must go into the board that was spelled out, and the other one must stay untouched.
  ASSERT_TRUE(files.createEmpty(dos("P\\board\\MWORK\\FAREA.002")).ok());
  EXPECT_TRUE(fs::exists(temp.path() / "P/board/MWORK/FAREA.002"));
  EXPECT_FALSE(fs::exists(temp.path() / "P/BOARD/MWORK/FAREA.002"));
}

// A link that leads nowhere would make its target, anywhere on the system, when created
// through; a link to an existing file opens it as it is.
TEST_F(PosixFileSystemTest, CreationNeverFollowsALink) {
  fs::create_directories(temp.path() / "MWORK");
  fs::create_symlink(temp.path() / "outside/NOLOGIN", temp.path() / "MWORK/FAREA.DAT");
  EXPECT_EQ(files.createEmpty(dos("MWORK\\FAREA.DAT")).error().code, kAccessDenied);
  // Not even the directory was made, so the refusal came before anything was touched outside.
  EXPECT_FALSE(fs::exists(temp.path() / "outside"));
  // The same link now leads to a real file, and createEmpty treats it like any existing one:
  // success, contents kept.
  put("outside/NOLOGIN", "existing");
  EXPECT_TRUE(files.createEmpty(dos("MWORK\\FAREA.DAT")).ok());
  EXPECT_EQ(contentsOf(dos("MWORK\\FAREA.DAT")), "existing");
}

// Every handle of openExclusive is an open of its own: a second one is refused at once, as
// another run's would be, while plain opens go on.
TEST_F(PosixFileSystemTest, OnlyOneHolderAtATimeAndPlainOpensGoOn) {
  put("FAREA.DAT", "records");
  const auto first = files.openExclusive(dos("FAREA.DAT"));
  ASSERT_TRUE(first.ok());
  // A second object in the same process can stand for another run because the hold belongs to the
  // open itself. A lock owned by the process would let this one through.
  PosixFileSystem otherRun;
  // Not 5, so a caller can tell a file in use from one it has no right to.
  EXPECT_EQ(otherRun.openExclusive(dos("FAREA.DAT")).error().code, 32);
  EXPECT_EQ(openError(dos("FAREA.DAT")), 0);
  EXPECT_EQ(contentsOf(dos("FAREA.DAT")), "records");
  // Closing the handle is what ends the hold; no separate unlocking call is needed.
  ASSERT_TRUE(files.close(first.value()).ok());
  const auto after = otherRun.openExclusive(dos("FAREA.DAT"));
  EXPECT_TRUE(after.ok());
}

TEST_F(PosixFileSystemTest, FactsTellOneFileUnderTwoNamesAndADeviceFromAFile) {
  put("FAREA.DAT", "records");
  put("OTHER.DAT", "records");
  fs::create_hard_link(temp.path() / "FAREA.DAT", temp.path() / "HARD.002");
  fs::create_symlink(temp.path() / "FAREA.DAT", temp.path() / "SOFT.002");
  fs::create_symlink("/dev/zero", temp.path() / "ZERO.DAT");
  // The handle is closed before the facts are compared, so an identity has to stay meaningful
  // after its file is closed.
  const auto factsOf = [&](const std::string& name) {
    const auto file = files.open(dos(name), OpenAccess::readOnly);
    EXPECT_TRUE(file.ok()) << name;
    const FileFacts facts = files.facts(file.value()).value();
    files.close(file.value());
    return facts;
  };
  const FileFacts database = factsOf("FAREA.DAT");
  EXPECT_TRUE(database.regular);
  EXPECT_EQ(database.size, 7);
  // A hard link is the same file under another name, and a symbolic link is followed to its
  // target, so both must give the identity of FAREA.DAT.
  EXPECT_EQ(factsOf("HARD.002").identity, database.identity);
  EXPECT_EQ(factsOf("SOFT.002").identity, database.identity);
  // Same size and same contents, yet another file: identity must not be derived from what a file
  // holds.
  EXPECT_FALSE(factsOf("OTHER.DAT").identity == database.identity);
  EXPECT_FALSE(factsOf("ZERO.DAT").regular);
}

}  // namespace
}  // namespace cdmark::host
