/*
 * Translates the host's errno values into the DOS error numbers the program reports. The place
 * matters for two of them only, and the cause in the result stays at its default. Lack of room is
 * asked about separately, since the translation has no case for it and would give 0.
 */
#include "host/errno_to_dos.h"

#include <cerrno>

namespace cdmark::host {
namespace {

// DOS error numbers.
constexpr int kNoCloserMeaning = 0;
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5;
constexpr int kInsufficientMemory = 8;
constexpr int kInvalidDrive = 15;
constexpr int kWriteProtected = 19;
constexpr int kGeneralFailure = 31;
constexpr int kSharingViolation = 32;

}  // namespace

DosError dosErrorForErrno(int errorNumber, ErrnoPlace place) {
  switch (errorNumber) {
    case ENOENT:
      // A missing directory gives 3, a missing file 2.
      return {place == ErrnoPlace::directory ? kPathNotFound : kFileNotFound};
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
      return {kPathNotFound};
    case EMFILE:
    case ENFILE:
      return {kTooManyOpenFiles};
    case EACCES:
    case EPERM:
    case EISDIR:
      return {kAccessDenied};
    case EBADF:
      // POSIX also gives EBADF for a transfer the descriptor's access mode does not allow, hence
      // access denied on an open handle.
      return {place == ErrnoPlace::openHandle ? kAccessDenied : kNoCloserMeaning};
    case ENOMEM:
      return {kInsufficientMemory};
    case ENXIO:
    case ENODEV:
      return {kInvalidDrive};
    case EROFS:
      return {kWriteProtected};
    case EBUSY:
    case ETXTBSY:
    // A lock asked for without waiting fails with EAGAIN when another holder has it.
    case EAGAIN:
      return {kSharingViolation};
    case EIO:
      return {kGeneralFailure};
    default:
      return {kNoCloserMeaning};
  }
}

bool isOutOfRoom(int errorNumber) {
  return errorNumber == ENOSPC || errorNumber == EDQUOT || errorNumber == EFBIG;
}

}  // namespace cdmark::host
