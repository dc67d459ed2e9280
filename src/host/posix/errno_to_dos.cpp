#include "host/posix/errno_to_dos.h"

#include <cerrno>

#include "failure/dos_errors.h"

namespace cdmark::host {
DosError dosErrorForErrno(int errorNumber, ErrnoPlace place) {
  switch (errorNumber) {
    case ENOENT:
      return {place == ErrnoPlace::directory ? dos_error::pathNotFound : dos_error::fileNotFound};
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
      return {dos_error::pathNotFound};
    case EMFILE:
    case ENFILE:
      return {dos_error::tooManyOpenFiles};
    case EACCES:
    case EPERM:
    case EISDIR:
      return {dos_error::accessDenied};
    case EBADF:
      return {place == ErrnoPlace::openHandle ? dos_error::accessDenied
                                              : dos_error::noCloserMeaning};
    case ENOMEM:
      return {dos_error::insufficientMemory};
    case ENXIO:
    case ENODEV:
      return {dos_error::invalidDrive};
    case EROFS:
      return {dos_error::writeProtected};
    case EBUSY:
    case ETXTBSY:
    case EAGAIN:
      return {dos_error::sharingViolation};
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
