#pragma once
// Copying one file onto another through the host's file services, the way the built-in COPY
// does it: the target is written as a temporary file beside it and only put in its place when
// every byte is there, so a target is never left half written.

#include <string_view>

#include "host/file_system.h"
#include "host/host_result.h"

namespace cdmark {

struct CopyOutcome {
  enum class Kind {
    copied,
    sourceRefused,  // the source could not be opened or read
    targetRefused,  // the target could not be created, written or put in place
    diskFull,       // a write moved fewer bytes than it was given
  };
  Kind kind = Kind::copied;
  host::DosError error{};  // what the host said, for the two refusals
};

CopyOutcome copyFile(host::FileSystem& fileSystem, std::string_view source,
                     std::string_view target);

}  // namespace cdmark
