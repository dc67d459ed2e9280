// A record write that the host cuts off part-way and then refuses would leave the record half
// marked: the offline flag set beside the old CD number, which a later run takes for a marked
// area and passes by. The part already written is put back as the record was read, and the
// failure reported is the write's own.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

#include "areadb/area_fields.h"
#include "areadb/area_file.h"
#include "fakes/fake_file_system.h"
#include "hardening/board_image.h"
#include "support/raised_failure.h"

namespace cdmark::hardening {
namespace {

using fakes::FakeFileSystem;
using fakes::FileCall;
using fakes::Repeat;
using testing::raisedFailure;

constexpr char kBase[] = "C:\\BBS";
constexpr char kDatabase[] = "C:\\BBS\\MWORK\\FAREA.DAT";
constexpr std::int16_t kCd = 7;
// Past the flags byte (1262), short of the offline CD (1272): the cut that leaves a record
// half marked.
constexpr std::size_t kPastTheFlags = 1265;

constexpr int kWriteProtected = 19;
constexpr int kGeneralFailure = 31;

struct TornWrite {
  const char* name;
  std::function<void(FakeFileSystem&)> arrange;  // write calls are counted from the record's
  FailureCode reported;
  bool recordPutBack;
};

void PrintTo(const TornWrite& torn, std::ostream* out) { *out << torn.name; }

class TornRecordMendTest : public ::testing::TestWithParam<TornWrite> {
 protected:
  void SetUp() override {
    original = joined(
        {areaRecord(1, kFlagBit1, 0), areaRecord(2, kFlagBit1, 3), areaRecord(3, kFlagBit1, 0)});
    files.setFile(kDatabase, original);
  }

  // Record 2 read, marked in the shared record and written back, as the marking pass does.
  std::optional<Failure> markRecordTwo() {
    return raisedFailure([&] {
      area.openAndReadArea(2);
      setOfflineFlag(area, 1);
      setOfflineCd(area, kCd);
      area.writeAndCloseArea(2);
    });
  }

  Bytes recordTwoNow() const {
    const Bytes file = files.fileBytes(kDatabase);
    return Bytes(file.begin() + kRecordBytes, file.begin() + 2 * kRecordBytes);
  }

  Bytes recordTwoBefore() const {
    return Bytes(original.begin() + kRecordBytes, original.begin() + 2 * kRecordBytes);
  }

  FakeFileSystem files;
  AreaFile area{files, kBase};
  Bytes original;
};

TEST_P(TornRecordMendTest, LeavesTheRecordAsItWasAndReportsTheWritesOwnFailure) {
  GetParam().arrange(files);
  const auto failure = markRecordTwo();
  ASSERT_TRUE(failure);
  EXPECT_EQ(static_cast<int>(failure->code), static_cast<int>(GetParam().reported));
  EXPECT_EQ(failure->location, FailureLocation::writeTransfer);
  if (GetParam().recordPutBack) {
    EXPECT_EQ(files.fileBytes(kDatabase), original);
  } else {
    // Nothing more could be written: the cut record stays as the host left it, and the
    // records around it are untouched.
    const Bytes before = recordTwoBefore();
    Bytes torn = markedCopy(before, kCd);
    std::copy(before.begin() + kPastTheFlags, before.end(), torn.begin() + kPastTheFlags);
    EXPECT_EQ(recordTwoNow(), torn);
    EXPECT_EQ(files.fileBytes(kDatabase).size(), original.size());
  }
}

INSTANTIATE_TEST_SUITE_P(
    CutOffWrites, TornRecordMendTest,
    ::testing::Values(TornWrite{"PastTheFlagsThenADeviceFault",
                                [](FakeFileSystem& f) {
                                  f.shortWrite(1, kPastTheFlags);
                                  f.failCall(FileCall::writeAt, 2, kGeneralFailure);
                                },
                                FailureCode::deviceFault, true},
                      TornWrite{"PastTheFlagsThenNothingMoves",
                                [](FakeFileSystem& f) {
                                  f.shortWrite(1, kPastTheFlags);
                                  f.shortWrite(2, 0);
                                },
                                FailureCode::diskFull, true},
                      TornWrite{"InPiecesThenWriteProtected",
                                [](FakeFileSystem& f) {
                                  f.shortWrite(1, 1000);
                                  f.shortWrite(2, 500);
                                  f.failCall(FileCall::writeAt, 3, kWriteProtected);
                                },
                                FailureCode::permissionDenied, true},
                      TornWrite{"PutBackCutShortIsContinued",
                                [](FakeFileSystem& f) {
                                  f.shortWrite(1, kPastTheFlags);
                                  f.failCall(FileCall::writeAt, 2, kGeneralFailure);
                                  f.shortWrite(3, 700);
                                },
                                FailureCode::deviceFault, true},
                      TornWrite{"PutBackRefusedToo",
                                [](FakeFileSystem& f) {
                                  f.shortWrite(1, kPastTheFlags);
                                  f.failCall(FileCall::writeAt, 2, kGeneralFailure);
                                  f.failCall(FileCall::writeAt, 3, kWriteProtected,
                                             Repeat::fromThenOn);
                                },
                                FailureCode::deviceFault, false},
                      TornWrite{"PutBackFindsTheDiskFull",
                                [](FakeFileSystem& f) {
                                  f.shortWrite(1, kPastTheFlags);
                                  f.failCall(FileCall::writeAt, 2, kGeneralFailure);
                                  f.shortWrite(3, 0, Repeat::fromThenOn);
                                },
                                FailureCode::deviceFault, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TornRecordMendTest, WriteRefusedBeforeItsFirstByteWritesNothingBack) {
  files.failCall(FileCall::writeAt, 1, kGeneralFailure);
  ASSERT_TRUE(markRecordTwo());
  EXPECT_EQ(files.callCount(FileCall::writeAt), 1);
  EXPECT_EQ(files.fileBytes(kDatabase), original);
}

TEST_F(TornRecordMendTest, PutsBackOnlyTheRecordThatWasLastRead) {
  // Record 1 read, its bytes sent as record 2: there is no copy of record 2 to put back, and
  // record 1's bytes must not be written over it a second time as if they were.
  files.shortWrite(1, kPastTheFlags);
  files.failCall(FileCall::writeAt, 2, kGeneralFailure);
  ASSERT_TRUE(raisedFailure([&] {
    area.openAndReadArea(1);
    area.writeArea(2);
  }));
  EXPECT_EQ(files.callCount(FileCall::writeAt), 2);
}

TEST_F(TornRecordMendTest, WriteCutShortButFinishedNeedsNoPutBack) {
  files.shortWrite(1, kPastTheFlags);
  ASSERT_FALSE(markRecordTwo());
  EXPECT_EQ(recordTwoNow(), markedCopy(recordTwoBefore(), kCd));
}

}  // namespace
}  // namespace cdmark::hardening
