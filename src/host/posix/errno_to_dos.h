#pragma once
// The one table that turns a host error (an errno value) into the DOS error the program's own
// failure table understands. Every host error of the file services passes through here.

#include "host/host_result.h"

namespace cdmark::host {

// The same errno means different things at different places.
enum class ErrnoPlace {
  lastName,    // the last name of a path: a missing one is "file not found"
  directory,   // a directory on the path: a missing one is "path not found"
  openHandle,  // a call on a handle this program holds open: EBADF there means the handle's
               // access mode refuses the transfer, as DOS's "access denied"
};

DosError dosErrorForErrno(int errorNumber, ErrnoPlace place);

// No room on the disk (ENOSPC, EDQUOT, EFBIG). On a write this is no error of its own but a
// write that moved too few bytes.
bool isOutOfRoom(int errorNumber);

}  // namespace cdmark::host
