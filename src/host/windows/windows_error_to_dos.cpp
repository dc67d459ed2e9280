#include "host/windows/windows_error_to_dos.h"

#include <windows.h>

#include <array>
#include <utility>

#include "failure/dos_errors.h"

namespace cdmark::host {
namespace {

// The last number DOS itself defined; from here on Windows numbers are its own.
constexpr std::uint32_t kLastDosNumber = 88;

constexpr std::array<std::pair<std::uint32_t, int>, 12> kLaterErrors = {{
    {ERROR_INVALID_NAME, dos_error::pathNotFound},
    {ERROR_BAD_PATHNAME, dos_error::pathNotFound},
    {ERROR_DIRECTORY, dos_error::pathNotFound},
    {ERROR_FILENAME_EXCED_RANGE, dos_error::pathNotFound},
    {ERROR_CANT_RESOLVE_FILENAME, dos_error::pathNotFound},
    {ERROR_ALREADY_EXISTS, dos_error::fileExists},
    {ERROR_DELETE_PENDING, dos_error::accessDenied},
    {ERROR_NO_SYSTEM_RESOURCES, dos_error::insufficientMemory},
    {ERROR_COMMITMENT_LIMIT, dos_error::insufficientMemory},
    {ERROR_IO_DEVICE, dos_error::generalFailure},
    {ERROR_DEVICE_NOT_CONNECTED, dos_error::driveNotReady},
    {ERROR_UNRECOGNIZED_VOLUME, dos_error::unknownMedia},
}};

// What an error says beyond its DOS number, where the number stands for several causes.
// Access denied stays unnamed: Windows gives it for a directory and a permission alike.
FailureCause causeOf(std::uint32_t windowsError) {
  switch (windowsError) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return FailureCause::heldElsewhere;
    case ERROR_WRITE_PROTECT:
      return FailureCause::readOnlyFileSystem;
    case ERROR_FILENAME_EXCED_RANGE:
      return FailureCause::nameTooLong;
    case ERROR_CANT_RESOLVE_FILENAME:
      return FailureCause::linkLoop;
    case ERROR_DIRECTORY:
      return FailureCause::notADirectory;
    default:
      break;
  }
  return FailureCause::unnamed;
}

}  // namespace

DosError dosErrorForWindowsError(std::uint32_t windowsError) {
  if (windowsError >= 1 && windowsError <= kLastDosNumber) {
    return {static_cast<int>(windowsError), causeOf(windowsError)};
  }
  for (const auto& [later, dos] : kLaterErrors) {
    if (later == windowsError) return {dos, causeOf(windowsError)};
  }
  return {dos_error::noCloserMeaning};
}

bool isWindowsOutOfRoom(std::uint32_t windowsError) {
  return windowsError == ERROR_DISK_FULL || windowsError == ERROR_HANDLE_DISK_FULL ||
         windowsError == ERROR_FILE_TOO_LARGE;
}

}  // namespace cdmark::host
