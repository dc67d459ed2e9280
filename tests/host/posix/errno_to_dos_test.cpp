// The one table from host errors to DOS errors. Each row decides which failure the operator
// reads, so each is pinned here.

#include "host/posix/errno_to_dos.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace cdmark::host {
namespace {

// Pins the results of dosErrorForErrno and isOutOfRoom against tables of expected values. A row
// holds an errno and the place it was met, because the place can change the answer: ENOENT gives 2
// on the last name but 3 on a directory. The parameterized suite checks the DOS number, and a
// later table checks the cause that tells apart errors sharing a number.
struct ErrnoCase {
  int errorNumber;
  ErrnoPlace place;
  int dosError;
};

std::string placeName(ErrnoPlace place) {
  switch (place) {
    case ErrnoPlace::lastName:
      return "LastName";
    case ErrnoPlace::directory:
      return "Directory";
    // Leaves the switch for the shared return below, so the function ends in a return on every
    // path.
    case ErrnoPlace::openHandle:
      break;
  }
  return "OpenHandle";
}

// "ENOENT_LastName": the error and where it was met.
std::string caseName(const ErrnoCase& c) {
  // strerrorname_np is a glibc extension that returns null for an unknown number, and a
  // std::string must not be built from null, so rows need errno values glibc knows.
  return std::string(strerrorname_np(c.errorNumber)) + "_" + placeName(c.place);
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ErrnoCase.
void PrintTo(const ErrnoCase& c, std::ostream* out) { *out << caseName(c) << " -> " << c.dosError; }

class ErrnoToDosTest : public ::testing::TestWithParam<ErrnoCase> {};

TEST_P(ErrnoToDosTest, MapsToTheDosError) {
  EXPECT_EQ(dosErrorForErrno(GetParam().errorNumber, GetParam().place).code, GetParam().dosError)
      << "errno " << GetParam().errorNumber;
}

constexpr ErrnoPlace kLast = ErrnoPlace::lastName;
constexpr ErrnoPlace kDirectory = ErrnoPlace::directory;
constexpr ErrnoPlace kHandle = ErrnoPlace::openHandle;

// Test names come from errno and place, so a pair may appear only once. EBADF appears twice
// because its place decides: 5 on an open handle, 0 on a last name.
INSTANTIATE_TEST_SUITE_P(
    HostErrors, ErrnoToDosTest,
    ::testing::Values(
        ErrnoCase{ENOENT, kLast, 2}, ErrnoCase{ENOENT, kDirectory, 3}, ErrnoCase{ENOTDIR, kLast, 3},
        ErrnoCase{ENOTDIR, kDirectory, 3}, ErrnoCase{EMFILE, kLast, 4}, ErrnoCase{ENFILE, kLast, 4},
        ErrnoCase{EACCES, kLast, 5}, ErrnoCase{EPERM, kDirectory, 5}, ErrnoCase{EISDIR, kLast, 5},
        ErrnoCase{ENOMEM, kLast, 8}, ErrnoCase{ENXIO, kLast, 15}, ErrnoCase{ENODEV, kLast, 15},
        ErrnoCase{EROFS, kLast, 19}, ErrnoCase{EROFS, kHandle, 19}, ErrnoCase{EBUSY, kLast, 32},
        ErrnoCase{ETXTBSY, kLast, 32}, ErrnoCase{EAGAIN, kHandle, 32}, ErrnoCase{EIO, kHandle, 31},
        ErrnoCase{ELOOP, kLast, 3}, ErrnoCase{ENAMETOOLONG, kDirectory, 3},
        ErrnoCase{EBADF, kHandle, 5}, ErrnoCase{EBADF, kLast, 0}, ErrnoCase{EINVAL, kHandle, 0},
        ErrnoCase{EXDEV, kDirectory, 0}, ErrnoCase{ENOSPC, kLast, 0}),
    [](const ::testing::TestParamInfo<ErrnoCase>& info) { return caseName(info.param); });

// One DOS number stands for several causes; the cause the words name travels with it.
TEST(ErrnoCauseTest, EachCauseOfOneDosNumberIsKeptApart) {
  // ELOOP and ENOTDIR both give 3 above, yet their causes must differ here.
  const struct {
    int errorNumber;
    ErrnoPlace place;
    FailureCause cause;
  } cases[] = {
      {EACCES, kLast, FailureCause::permissionDenied},
      {EPERM, kDirectory, FailureCause::permissionDenied},
      {EISDIR, kLast, FailureCause::isDirectory},
      {EBADF, kHandle, FailureCause::permissionDenied},
      {ELOOP, kLast, FailureCause::linkLoop},
      {ENOTDIR, kDirectory, FailureCause::notADirectory},
      {ENAMETOOLONG, kLast, FailureCause::nameTooLong},
      {EROFS, kHandle, FailureCause::readOnlyFileSystem},
      {EAGAIN, kHandle, FailureCause::heldElsewhere},
      {ENOENT, kDirectory, FailureCause::unnamed},
      {EIO, kHandle, FailureCause::unnamed},
  };
  for (const auto& c : cases) {
    // EXPECT lets the loop go on after a mismatch, so the errno name is streamed to show which row
    // failed.
    EXPECT_EQ(dosErrorForErrno(c.errorNumber, c.place).cause, c.cause)
        << strerrorname_np(c.errorNumber);
  }
}

TEST(ErrnoOutOfRoomTest, OnlyAFullDiskQuotaOrSizeLimit) {
  EXPECT_TRUE(isOutOfRoom(ENOSPC));
  EXPECT_TRUE(isOutOfRoom(EDQUOT));
  EXPECT_TRUE(isOutOfRoom(EFBIG));
  // EIO and EROFS can also stop a write, but must not be taken for a lack of room.
  EXPECT_FALSE(isOutOfRoom(EIO));
  EXPECT_FALSE(isOutOfRoom(EROFS));
}

}  // namespace
}  // namespace cdmark::host
