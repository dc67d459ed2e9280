/*
 * Maps errno values to DOS errors through one switch, adding a FailureCause where the DOS code
 * alone would hide what went wrong. The place changes the answer only for ENOENT and EBADF. A
 * writer has to ask isOutOfRoom before the table, because the errno values it tests have no case
 * there and would come out as noCloserMeaning.
 */
#include "host/posix/errno_to_dos.h"

#include <cerrno>

#include "failure/dos_errors.h"

namespace cdmark::host {
DosError dosErrorForErrno(int errorNumber, ErrnoPlace place) {
  switch (errorNumber) {
    case ENOENT:
      return {place == ErrnoPlace::directory ? dos_error::pathNotFound : dos_error::fileNotFound};
    case ENOTDIR:
      return {dos_error::pathNotFound, FailureCause::notADirectory};
    case ELOOP:
      return {dos_error::pathNotFound, FailureCause::linkLoop};
    case ENAMETOOLONG:
      return {dos_error::pathNotFound, FailureCause::nameTooLong};
    case EMFILE:
    case ENFILE:
      return {dos_error::tooManyOpenFiles};
    case EACCES:
    case EPERM:
      return {dos_error::accessDenied, FailureCause::permissionDenied};
    case EISDIR:
      return {dos_error::accessDenied, FailureCause::isDirectory};
    case EBADF:
      if (place == ErrnoPlace::openHandle) {
        return {dos_error::accessDenied, FailureCause::permissionDenied};
      }
      return {dos_error::noCloserMeaning};
    case ENOMEM:
      return {dos_error::insufficientMemory};
    case ENXIO:
    case ENODEV:
      return {dos_error::invalidDrive};
    case EROFS:
      return {dos_error::writeProtected, FailureCause::readOnlyFileSystem};
    case EBUSY:
    case ETXTBSY:
    // On Linux EWOULDBLOCK is the same value as EAGAIN, so a non-blocking flock refused by another
    // holder lands here.
    case EAGAIN:
      return {dos_error::sharingViolation, FailureCause::heldElsewhere};
    case EIO:
      return {dos_error::generalFailure};
    default:
      return {dos_error::noCloserMeaning};
  }
}

bool isOutOfRoom(int errorNumber) {
  return errorNumber == ENOSPC || errorNumber == EDQUOT || errorNumber == EFBIG;
}

}  // namespace cdmark::host
