// The file routines against a host that refuses: every failure code the routines can report,
// provoked the way a host gives it, and the steps they take on the way (which opens, in which
// order, what is closed).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "areadb/area_file.h"
#include "fakes/fake_file_system.h"
#include "support/case_names.h"
#include "support/raised_failure.h"

namespace cdmark {
namespace {

using fakes::FakeFileSystem;
using fakes::FileCall;
using host::OpenAccess;
using testing::raisedFailure;
using Bytes = std::vector<std::uint8_t>;

constexpr const char* kBase = "C:\\BBS";
constexpr const char* kDatabase = "C:\\BBS\\MWORK\\FAREA.DAT";

// DOS errors as the host gives them.
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
// Codes do not map one to one: access denied becomes pathFileAccessFault, while write protection
// and a sharing violation both become permissionDenied.
constexpr int kAccessDenied = 5;
constexpr int kInvalidDrive = 15;
constexpr int kWriteProtected = 19;
constexpr int kDriveNotReady = 21;
// A data error on reading and a write fault end in the same failure, diskMediaFault; the location
// tells them apart.
constexpr int kDataError = 23;
constexpr int kWriteFault = 29;
constexpr int kGeneralFailure = 31;
constexpr int kSharingViolation = 32;

// Starts from a database of two records filled with 0x11, so a byte that was read can be told from
// one that was zeroed. Tests that need a missing file remove it themselves.
class AreaFileFaultTest : public ::testing::Test {
 protected:
  AreaFileFaultTest() : area(files, kBase) { files.setFile(kDatabase, Bytes(2 * 4096, 0x11)); }

  // The access modes in the order they were asked for, refused attempts included, which is what
  // the fallback tests compare.
  std::vector<OpenAccess> opensTried() const {
    std::vector<OpenAccess> tried;
    for (const auto& call : files.callsOf(FileCall::open)) tried.push_back(call.access);
    return tried;
  }

  // Must come before area, which uses it from construction until its destructor has closed the
  // files.
  FakeFileSystem files;
  AreaFile area;
};

// One way the host refuses, and the failure the routines must report for it.
struct FaultCase {
  const char* what;
  // Runs on the fixture's file system before act, so it can replace or remove the database as well
  // as plan a refusal.
  std::function<void(FakeFileSystem&)> arrange;
  // Has to end in a Failure; returning normally fails the case.
  std::function<void(AreaFile&)> act;
  FailureCode code;
  FailureLocation location;
};

// Shows the case's description in GoogleTest's messages instead of the bytes of the struct; it is
// looked up in the namespace of FaultCase.
void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.what; }

class AreaFileFailureTableTest : public AreaFileFaultTest,
                                 public ::testing::WithParamInterface<FaultCase> {};

TEST_P(AreaFileFailureTableTest, ReportsTheFailureOfTheRefusal) {
  GetParam().arrange(files);
  // raisedFailure hands back the Failure the call ended in, or an empty result, which the next
  // line catches before anything is read from it.
  const auto failure = raisedFailure([&] { GetParam().act(area); });
  ASSERT_TRUE(failure) << GetParam().what;
  // Compared as integers so that a mismatch prints the two code numbers.
  EXPECT_EQ(static_cast<int>(failure->code), static_cast<int>(GetParam().code)) << GetParam().what;
  EXPECT_EQ(static_cast<int>(failure->location), static_cast<int>(GetParam().location))
      << GetParam().what;
}

// For the cases where the fault is simply that no file was opened.
void nothing(FakeFileSystem&) {}
void open(AreaFile& area) { area.openAreaFile(); }
void openAndWrite(AreaFile& area) { area.openWriteAndCloseArea(1); }
void openAndRead(AreaFile& area) { area.openReadAndCloseArea(1); }

// An open tries up to three access modes, so all three have to be refused for the opening itself
// to fail.
void refuseEveryOpen(FakeFileSystem& files, int dosError) {
  for (const auto access : {OpenAccess::readWrite, OpenAccess::writeOnly, OpenAccess::readOnly}) {
    files.refuseOpen(access, dosError);
  }
}

INSTANTIATE_TEST_SUITE_P(
    FailureTable, AreaFileFailureTableTest,
    ::testing::Values(
        FaultCase{"read with no file open", nothing, [](AreaFile& a) { a.readArea(1); },
                  FailureCode::badFileNumber, FailureLocation::readNoFile},
        FaultCase{"write with no file open", nothing, [](AreaFile& a) { a.writeArea(1); },
                  FailureCode::badFileNumber, FailureLocation::writeNoFile},
        FaultCase{"count with no file open", nothing, [](AreaFile& a) { a.countAreas(); },
                  FailureCode::badFileNumber, FailureLocation::countNoFile},
        FaultCase{"scan with no file open", nothing,
                  [](AreaFile& a) { a.scanAreas(2, [](const AreaRecord&) {}); },
                  FailureCode::badFileNumber, FailureLocation::readNoFile},
        FaultCase{"media fault in a later block of the scan",
                  [](FakeFileSystem& f) {
                    // 200 records are more than the scan takes in with one read, so there is a
                    // second readAt to fail after the first has delivered.
                    f.setFile(kDatabase, Bytes(200 * 4096, 0x11));
                    f.failCall(FileCall::readAt, 2, kDataError);
                  },
                  [](AreaFile& a) {
                    // scanAreas does not open the file; without this the case would end in
                    // badFileNumber.
                    a.openAreaFile();
                    a.scanAreas(200, [](const AreaRecord&) {});
                  },
                  FailureCode::diskMediaFault, FailureLocation::readTransfer},
        FaultCase{"directory on the path missing",
                  [](FakeFileSystem& f) { refuseEveryOpen(f, kPathNotFound); }, open,
                  FailureCode::pathNotFound, FailureLocation::openRefused},
        FaultCase{"refused in every access mode",
                  [](FakeFileSystem& f) { refuseEveryOpen(f, kAccessDenied); }, open,
                  FailureCode::pathFileAccessFault, FailureLocation::openRefused},
        FaultCase{"write to a file open for reading only",
                  [](FakeFileSystem& f) {
                    // With both writing modes refused, the open falls back to reading only and
                    // succeeds; the refusal then comes from the write.
                    f.refuseOpen(OpenAccess::readWrite, kAccessDenied);
                    f.refuseOpen(OpenAccess::writeOnly, kAccessDenied);
                  },
                  openAndWrite, FailureCode::pathFileAccessFault, FailureLocation::writeTransfer},
        FaultCase{"read from a file open for writing only",
                  [](FakeFileSystem& f) { f.refuseOpen(OpenAccess::readWrite, kAccessDenied); },
                  openAndRead, FailureCode::pathFileAccessFault, FailureLocation::readTransfer},
        FaultCase{"held by another program",
                  [](FakeFileSystem& f) { refuseEveryOpen(f, kSharingViolation); }, open,
                  FailureCode::permissionDenied, FailureLocation::openRefused},
        FaultCase{"write-protected when created",
                  [](FakeFileSystem& f) {
                    // Creation is tried when the file is not found, so it has to be gone before
                    // createEmpty can fail.
                    f.removeFile(kDatabase);
                    f.failCall(FileCall::createEmpty, 1, kWriteProtected);
                  },
                  open, FailureCode::permissionDenied, FailureLocation::openCreate},
        FaultCase{"write-protected when written",
                  [](FakeFileSystem& f) { f.failCall(FileCall::writeAt, 1, kWriteProtected); },
                  openAndWrite, FailureCode::permissionDenied, FailureLocation::writeTransfer},
        FaultCase{"no free file handle", [](FakeFileSystem& f) { f.limitOpenHandles(0); }, open,
                  FailureCode::tooManyFiles, FailureLocation::openRefused},
        FaultCase{"write that moves nothing", [](FakeFileSystem& f) { f.shortWrite(1, 0); },
                  openAndWrite, FailureCode::diskFull, FailureLocation::writeTransfer},
        FaultCase{"disk that fills during the write",
                  [](FakeFileSystem& f) { f.limitFreeSpace(1000); },
                  [](AreaFile& a) { a.openWriteAndCloseArea(3); }, FailureCode::diskFull,
                  FailureLocation::writeTransfer},
        FaultCase{"unknown drive", [](FakeFileSystem& f) { refuseEveryOpen(f, kInvalidDrive); },
                  open, FailureCode::deviceUnavailable, FailureLocation::openRefused},
        FaultCase{"drive not ready",
                  [](FakeFileSystem& f) { f.failCall(FileCall::readAt, 1, kDriveNotReady); },
                  openAndRead, FailureCode::diskNotReady, FailureLocation::readTransfer},
        FaultCase{"media fault on read",
                  [](FakeFileSystem& f) { f.failCall(FileCall::readAt, 1, kDataError); },
                  openAndRead, FailureCode::diskMediaFault, FailureLocation::readTransfer},
        FaultCase{"write fault",
                  [](FakeFileSystem& f) { f.failCall(FileCall::writeAt, 1, kWriteFault); },
                  openAndWrite, FailureCode::diskMediaFault, FailureLocation::writeTransfer},
        FaultCase{"general device failure (EIO)",
                  [](FakeFileSystem& f) { f.failCall(FileCall::writeAt, 1, kGeneralFailure); },
                  openAndWrite, FailureCode::deviceFault, FailureLocation::writeTransfer},
        FaultCase{"size refused",
                  [](FakeFileSystem& f) { f.failCall(FileCall::size, 1, kGeneralFailure); },
                  [](AreaFile& a) {
                    // Opening must not use up the planned size failure: it is meant for
                    // countAreas, hence the location countSize.
                    a.openAreaFile();
                    a.countAreas();
                  },
                  FailureCode::deviceFault, FailureLocation::countSize},
        FaultCase{"host error without a closer meaning",
                  [](FakeFileSystem& f) { f.failCall(FileCall::readAt, 1, 0); }, openAndRead,
                  FailureCode::internalFault, FailureLocation::readTransfer}),
    case_names::whatOf<FaultCase>);

// A host that hands every read over in pieces: the scan still sees each record whole.
TEST_F(AreaFileFaultTest, ScanContinuesReadsTheHostHandsOverInPieces) {
  Bytes contents(3 * 4096);
  for (std::size_t i = 0; i < contents.size(); ++i) {
    // The pattern repeats after 256 bytes and 1000 is no multiple of 256, so a piece put down at
    // the wrong offset shows.
    contents[i] = static_cast<std::uint8_t>(i * 7 + 1);
  }
  files.setFile(kDatabase, contents);
  // From the first read on, no call hands over more than 1000 bytes; the 12288 bytes therefore
  // take at least 13 reads.
  files.shortRead(1, 1000, fakes::Repeat::fromThenOn);
  area.openAreaFile();
  std::vector<Bytes> seen;
  area.scanAreas(3, [&](const AreaRecord& record) {
    // Copied at once, because the callback is only lent a reference to the record.
    seen.emplace_back(record.bytes.begin(), record.bytes.end());
  });
  ASSERT_EQ(seen.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    const auto first = contents.begin() + static_cast<std::ptrdiff_t>(k * 4096);
    EXPECT_EQ(seen[k], Bytes(first, first + 4096)) << "record " << k + 1;
  }
  // Guards the test itself: with whole reads the comparisons above would pass without trying the
  // continuation.
  EXPECT_GT(files.callCount(FileCall::readAt), 3) << "the reads came in pieces";
}

TEST_F(AreaFileFaultTest, MissingFileIsCreatedThenOpenedReadWrite) {
  files.removeFile(kDatabase);
  // Leaves the file as the one thing missing, not the directory around it.
  files.addDirectory("C:\\BBS\\MWORK");
  area.openAreaFile();
  // The first open finds no file, the file is created empty, and the same mode is tried again; the
  // narrower modes are not touched.
  EXPECT_EQ(opensTried(), (std::vector{OpenAccess::readWrite, OpenAccess::readWrite}));
  EXPECT_EQ(files.callCount(FileCall::createEmpty), 1);
  EXPECT_EQ(area.countAreas(), 0);
}

TEST_F(AreaFileFaultTest, RefusalFallsBackToWriteOnlyThenReadOnlyAndReportsTheLast) {
  files.refuseOpen(OpenAccess::readWrite, kSharingViolation);
  files.refuseOpen(OpenAccess::writeOnly, kSharingViolation);
  // The last refusal differs from the first two on purpose: access denied gives
  // pathFileAccessFault, whereas a sharing violation would give permissionDenied.
  files.refuseOpen(OpenAccess::readOnly, kAccessDenied);
  const auto failure = raisedFailure([&] { area.openAreaFile(); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->code, FailureCode::pathFileAccessFault);
  EXPECT_EQ(opensTried(),
            (std::vector{OpenAccess::readWrite, OpenAccess::writeOnly, OpenAccess::readOnly}));
  // A refusal means the file may well exist, so it must not lead to creating one.
  EXPECT_EQ(files.callCount(FileCall::createEmpty), 0);
}

TEST_F(AreaFileFaultTest, FirstModeThatSucceedsIsUsed) {
  files.refuseOpen(OpenAccess::readWrite, kSharingViolation);
  area.openAreaFile();
  // Write-only succeeds as the second attempt, so read-only is never asked for.
  EXPECT_EQ(opensTried(), (std::vector{OpenAccess::readWrite, OpenAccess::writeOnly}));
  EXPECT_EQ(area.openFileCount(), 1u);
}

TEST_F(AreaFileFaultTest, ReadOnlyFileReadsButRefusesTheFirstWrite) {
  files.refuseOpen(OpenAccess::readWrite, kAccessDenied);
  files.refuseOpen(OpenAccess::writeOnly, kAccessDenied);
  area.openAndReadArea(2);
  // The last byte of the record, to show that the read reached its end.
  EXPECT_EQ(area.sharedRecord()->bytes[4095], 0x11);
  // The open gave no sign that writing is impossible; a caller learns it here, at the first write.
  const auto failure = raisedFailure([&] { area.writeArea(2); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->code, FailureCode::pathFileAccessFault);
}

TEST_F(AreaFileFaultTest, CreationFailureIsReportedWithTheCreationsCode) {
  files.removeFile(kDatabase);
  // Differs from the not-found error that led to the creation, so the reported code shows which of
  // the two was kept.
  files.failCall(FileCall::createEmpty, 1, kSharingViolation);
  const auto failure = raisedFailure([&] { area.openAreaFile(); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->code, FailureCode::permissionDenied);
  EXPECT_EQ(failure->location, FailureLocation::openCreate);
  // Once the creation has failed, no further open is tried.
  EXPECT_EQ(opensTried(), std::vector{OpenAccess::readWrite});
}

TEST_F(AreaFileFaultTest, PartialWriteIsContinuedForTheRest) {
  // The first write moves 1000 bytes and the second 96, which leaves 4096 - 1096 = 3000 for a
  // third.
  files.shortWrite(1, 1000);
  files.shortWrite(2, 96);
  Bytes pattern(4096);
  for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<std::uint8_t>(i * 13);
  // The write routines take their bytes from the shared record, so the pattern is placed there.
  std::copy(pattern.begin(), pattern.end(), area.sharedRecord()->bytes.begin());
  area.openWriteAndCloseArea(2);

  const auto writes = files.callsOf(FileCall::writeAt);
  ASSERT_EQ(writes.size(), 3u);
  // Record 2 starts at 4096; each later write starts where the last one stopped, at 5096 and then
  // 5192.
  EXPECT_EQ(writes[0].offset, 4096);
  EXPECT_EQ(writes[1].offset, 4096 + 1000);
  EXPECT_EQ(writes[2].offset, 4096 + 1096);
  EXPECT_EQ(writes[2].length, 4096u - 1096u);
  const Bytes file = files.fileBytes(kDatabase);
  EXPECT_EQ(Bytes(file.begin() + 4096, file.end()), pattern);
}

TEST_F(AreaFileFaultTest, FileShrinkingBetweenTwoReadsReadsZerosPastItsNewEnd) {
  area.openAreaFile();
  // Fills the shared record with 0x11 first, so that the zeros checked below must have been put
  // there by the second read and are not left from the start.
  area.readArea(1);
  // The file is cut to 100 bytes just before the second readAt; bytes 0 to 99 still come from the
  // file.
  files.shrinkBeforeRead(2, kDatabase, 100);
  area.readArea(1);
  const auto& bytes = area.sharedRecord()->bytes;
  EXPECT_TRUE(std::all_of(bytes.begin(), bytes.begin() + 100, [](auto b) { return b == 0x11; }));
  EXPECT_TRUE(std::all_of(bytes.begin() + 100, bytes.end(), [](auto b) { return b == 0; }));
}

TEST_F(AreaFileFaultTest, RefusedCloseIsIgnoredAndTheFileCountsAsClosed) {
  // The host reports an error for the close, yet no failure is raised and the file number is given
  // up, as the refused read below shows.
  files.failCall(FileCall::close, 1, kGeneralFailure);
  area.openAreaFile();
  area.closeAreaFile();
  EXPECT_EQ(area.openFileCount(), 0u);
  const auto failure = raisedFailure([&] { area.readArea(1); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->code, FailureCode::badFileNumber);
}

TEST_F(AreaFileFaultTest, RecordNumberBelowOneDoesNothingAtAll) {
  const std::vector<std::function<void(AreaFile&, std::int16_t)>> routines = {
      &AreaFile::readArea,
      [](AreaFile& a, std::int16_t n) { a.writeArea(n); },
      &AreaFile::openAndReadArea,
      &AreaFile::writeAndCloseArea,
      &AreaFile::openReadAndCloseArea,
      &AreaFile::openWriteAndCloseArea};
  // A file is open, so a routine that wrongly went ahead would reach the host and raise the call
  // count.
  area.openAreaFile();
  const std::size_t callsBefore = files.calls().size();
  for (const auto& routine : routines) {
    for (const std::int16_t n : {0, -5, -32768}) routine(area, n);
  }
  // Compares the calls of all kinds, so even an extra open or close would show.
  EXPECT_EQ(files.calls().size(), callsBefore);
  EXPECT_EQ(area.openFileCount(), 1u);  // writeAndCloseArea(0) did not close either
  EXPECT_EQ(area.areaFileNumber(), 1);
}

TEST_F(AreaFileFaultTest, NumberIsKeptAcrossACloseAndTakenAgainFromOne) {
  // Zero stands for no number taken yet; closing in that state must not reach the host.
  EXPECT_EQ(area.areaFileNumber(), 0);
  area.closeAreaFile();  // before any open: nothing
  area.openAreaFile();
  EXPECT_EQ(area.areaFileNumber(), 1);
  area.closeAreaFile();
  // The number is still 1 but no longer names an open file, so this second close makes no host
  // call.
  area.closeAreaFile();
  EXPECT_EQ(area.areaFileNumber(), 1);
  EXPECT_EQ(files.callCount(FileCall::close), 1);
  area.openAreaFile();
  EXPECT_EQ(area.areaFileNumber(), 1);
}

TEST_F(AreaFileFaultTest, OpeningWhileOpenLeavesTheFirstOpenUntilEveryFileIsClosed) {
  area.openAreaFile();
  // Nothing closes the first opening: it keeps number 1, and the area file now works with number
  // 2, the one closeAreaFile closes.
  area.openAreaFile();
  EXPECT_EQ(area.areaFileNumber(), 2);
  area.closeAreaFile();
  EXPECT_EQ(files.openHandleCount(), 2u);  // the first opening, and the run's hold on the file
  area.openAreaFile();                     // number 2 is free again; 1 is still taken
  EXPECT_EQ(area.areaFileNumber(), 2);
  area.closeAllFiles();
  EXPECT_EQ(files.openHandleCount(), 0u);
  // Closing everything does not reset the number either; it stays at the last one taken.
  EXPECT_EQ(area.areaFileNumber(), 2);
}

TEST_F(AreaFileFaultTest, DestroyingTheAreaFileClosesWhatIsOpen) {
  {
    // The fixture's own area never opens anything here, so the handles counted at the end can come
    // only from this one.
    AreaFile scoped(files, kBase);
    scoped.openAreaFile();
    scoped.openAreaFile();
  }
  EXPECT_EQ(files.openHandleCount(), 0u);
}

TEST_F(AreaFileFaultTest, FailedOpenTakesTheNumberButRegistersNoFile) {
  // File not found leads on to the creation, which the next line makes fail too, so the open has
  // no way left to succeed.
  refuseEveryOpen(files, kFileNotFound);
  files.failCall(FileCall::createEmpty, 1, kAccessDenied);
  EXPECT_TRUE(raisedFailure([&] { area.openAreaFile(); }));
  // The number is taken before the host is asked, and it stays set although no file was registered
  // under it.
  EXPECT_EQ(area.areaFileNumber(), 1);
  EXPECT_EQ(area.openFileCount(), 0u);
}

// The host matches names without regard to case; the base path goes to it as typed, so that
// it can prefer the exact spelling over a twin that differs only in case.
TEST_F(AreaFileFaultTest, NameIsTheBasePathAsTypedAndTheDatabaseBelowIt) {
  // The fixture's database lies under "C:\\BBS"; it is found all the same, while the name passed
  // on keeps the lower-case spelling.
  AreaFile lower(files, "c:\\bbs");
  lower.openAreaFile();
  EXPECT_EQ(files.callsOf(FileCall::open).back().name, "c:\\bbs\\MWORK\\FAREA.DAT");
}

// Network and user-space file systems hand a record over in pieces: the record is read on
// until it is whole, and only the part past the end of the file is zero.
TEST_F(AreaFileFaultTest, ARecordHandedOverInPiecesIsReadWhole) {
  struct Case {
    const char* what;
    // The most bytes the fake hands over in a shortened read.
    std::size_t piece;
    // Either the first read alone is shortened or every read from it onwards.
    fakes::Repeat repeat;
  };
  const Case cases[] = {
      {"1300 bytes, then the rest", 1300, fakes::Repeat::once},
      {"1300 bytes at a time", 1300, fakes::Repeat::fromThenOn},
      {"one byte at a time", 1, fakes::Repeat::fromThenOn},
  };
  // Two whole records and 1000 bytes of a third, which lets one file serve both the full record
  // and the one cut off by the end of the file.
  Bytes database(2 * 4096 + 1000);
  for (std::size_t i = 0; i < database.size(); ++i)
    database[i] = static_cast<std::uint8_t>(i * 13 + 1);
  for (const Case& c : cases) {
    // A new file system for each case restarts the count of reads, so that the shortening begins
    // at the first one again.
    FakeFileSystem pieces;
    pieces.setFile(kDatabase, database);
    pieces.shortRead(1, c.piece, c.repeat);
    AreaFile file(pieces, kBase);
    file.openAndReadArea(2);
    EXPECT_EQ(Bytes(file.sharedRecord()->bytes.begin(), file.sharedRecord()->bytes.end()),
              Bytes(database.begin() + 4096, database.begin() + 2 * 4096))
        << c.what;
    // The third record has 1000 bytes in the file; the other 3096 have to come back as zeros,
    // however small the pieces were.
    file.readArea(3);
    Bytes tail(database.begin() + 2 * 4096, database.end());
    tail.resize(4096, 0);
    EXPECT_EQ(Bytes(file.sharedRecord()->bytes.begin(), file.sharedRecord()->bytes.end()), tail)
        << c.what;
  }
}

// A read that fails after a first piece is a failed read, not a record with a zero tail.
TEST_F(AreaFileFaultTest, APieceThenARefusalIsAFailedRead) {
  files.shortRead(1, 1300);
  // The second read asks for the 2796 bytes still wanted. A refusal there must not be taken for
  // the end of the file, which would give a zero tail.
  files.failCall(FileCall::readAt, 2, kGeneralFailure);
  const auto failure = raisedFailure([&] { area.openAndReadArea(1); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(static_cast<int>(failure->location), static_cast<int>(FailureLocation::readTransfer));
}

// The first opening holds the file for the run; one that another run holds ends with the
// sharing-violation code, and the opening made for the count is closed again.
TEST_F(AreaFileFaultTest, AFileAnotherRunHoldsEndsWithTheSharingViolationCode) {
  files.holdByAnotherRun(kDatabase);
  const auto failure = raisedFailure([&] { area.openAndReadArea(1); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(static_cast<int>(failure->code), static_cast<int>(FailureCode::permissionDenied));
  EXPECT_EQ(static_cast<int>(failure->location),
            static_cast<int>(FailureLocation::openHeldByAnotherRun));
  // The hold is refused before any record is read, so this run takes in nothing of a file another
  // run may be changing.
  EXPECT_EQ(files.callCount(FileCall::readAt), 0);
  EXPECT_EQ(files.openHandleCount(), 0u);
}

TEST_F(AreaFileFaultTest, TheRunHoldsTheFileFromTheFirstOpeningUntilEveryFileIsClosed) {
  area.openAndReadArea(1);
  area.closeAreaFile();
  // Closing gives back the file number but not the hold, so no other run can get in between two
  // openings.
  EXPECT_TRUE(files.isHeld(kDatabase));
  area.openAndReadArea(2);
  area.closeAreaFile();
  // The second opening finds the hold already in place and does not ask for it again.
  EXPECT_EQ(files.callCount(FileCall::openExclusive), 1);
  // Gives up the hold together with the open files, which brings the handle count down to zero.
  area.closeAllFiles();
  EXPECT_FALSE(files.isHeld(kDatabase));
  EXPECT_EQ(files.openHandleCount(), 0u);
}

}  // namespace
}  // namespace cdmark
