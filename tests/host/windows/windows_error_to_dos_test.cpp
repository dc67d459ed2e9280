// Windows errors as DOS errors: DOS's own numbers pass as they are, later ones by the table.

#include "host/windows/windows_error_to_dos.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <ostream>

#include "failure/dos_errors.h"
#include "support/case_names.h"

namespace cdmark::host {
namespace {

// Checks how Windows error numbers turn into DOS ones, and which of them count as a full disk. A
// table pairs a Windows number with the DOS number expected, and one parameterised test converts
// the number of its row and compares the code that comes back. The full disk question has a yes or
// no answer, so a plain test asks it apart from the table.
struct ErrorCase {
  const char* name;
  DWORD windowsError;
  int dosError;
};

// GoogleTest finds this overload by the argument's type, so a failure shows the row's name instead
// of the struct's raw bytes.
void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.name; }

class WindowsErrorToDosTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(WindowsErrorToDosTest, MapsToTheDosNumber) {
  EXPECT_EQ(dosErrorForWindowsError(GetParam().windowsError).code, GetParam().dosError);
}

// 88 must come back as 88, while ERROR_ALREADY_EXISTS, 183 on Windows, must become 80.
INSTANTIATE_TEST_SUITE_P(
    Errors, WindowsErrorToDosTest,
    ::testing::Values(
        ErrorCase{"FileNotFound", ERROR_FILE_NOT_FOUND, dos_error::fileNotFound},
        ErrorCase{"PathNotFound", ERROR_PATH_NOT_FOUND, dos_error::pathNotFound},
        ErrorCase{"TooManyOpenFiles", ERROR_TOO_MANY_OPEN_FILES, dos_error::tooManyOpenFiles},
        ErrorCase{"AccessDenied", ERROR_ACCESS_DENIED, dos_error::accessDenied},
        ErrorCase{"InvalidDrive", ERROR_INVALID_DRIVE, dos_error::invalidDrive},
        ErrorCase{"WriteProtect", ERROR_WRITE_PROTECT, dos_error::writeProtected},
        ErrorCase{"SharingViolation", ERROR_SHARING_VIOLATION, dos_error::sharingViolation},
        ErrorCase{"LockViolation", ERROR_LOCK_VIOLATION, dos_error::lockViolation},
        ErrorCase{"LastDosNumber", 88, 88},
        ErrorCase{"InvalidName", ERROR_INVALID_NAME, dos_error::pathNotFound},
        ErrorCase{"NameTooLong", ERROR_FILENAME_EXCED_RANGE, dos_error::pathNotFound},
        ErrorCase{"AlreadyExists", ERROR_ALREADY_EXISTS, 80},
        ErrorCase{"NoResources", ERROR_NO_SYSTEM_RESOURCES, dos_error::insufficientMemory},
        ErrorCase{"Success", ERROR_SUCCESS, dos_error::noCloserMeaning},
        ErrorCase{"UnknownLaterNumber", ERROR_BROKEN_PIPE, dos_error::noCloserMeaning}),
    case_names::nameOf<ErrorCase>);

// Windows has two numbers for a full disk, 39 and 112, and both must be recognised.
TEST(WindowsOutOfRoomTest, ADiskFullIsAShortWrite) {
  EXPECT_TRUE(isWindowsOutOfRoom(ERROR_DISK_FULL));
  EXPECT_TRUE(isWindowsOutOfRoom(ERROR_HANDLE_DISK_FULL));
  EXPECT_FALSE(isWindowsOutOfRoom(ERROR_ACCESS_DENIED));
}

}  // namespace
}  // namespace cdmark::host
