#include "host/file_system.h"

#include "failure/dos_errors.h"

namespace cdmark::host {

// A database the user may write but not read is held through a write-only handle.
HostResult<FileHandle> FileSystem::openExclusive(std::string_view dosName) {
  HostResult<FileHandle> opened = openHeld(dosName, OpenAccess::readOnly);
  if (!opened.ok() && opened.error().code == dos_error::accessDenied) {
    opened = openHeld(dosName, OpenAccess::writeOnly);
  }
  return opened;
}

}  // namespace cdmark::host
