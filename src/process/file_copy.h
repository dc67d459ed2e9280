#pragma once
// Copying one file onto another through the host's file services, the way the built-in COPY
// does it: the target is written as a temporary file beside it and only put in its place when
// every byte is there, so a target is never left half written. The copy takes the bytes the
// source held when it began, gets the source's permission bits, and can be broken off between
// two pieces, leaving nothing behind.

#include <functional>
#include <string_view>

#include "host/file_system.h"
#include "host/host_result.h"

namespace cdmark {

struct CopyOutcome {
  enum class Kind {
    copied,
    sourceRefused,  // the source could not be opened, measured or closed
    targetRefused,  // the bytes could not be moved, or the target made or put in place
    diskFull,       // a write moved fewer bytes than it was given
    notAFile,       // the source is a device, a pipe or a directory: it has no end to copy to
    ontoItself,     // the target is the source under another name
    brokenOff,      // `broken` said so between two pieces; no target was made
  };
  Kind kind = Kind::copied;
  host::DosError error{};  // what the host said, for the two refusals
};

// `broken` is asked before each piece is copied.
CopyOutcome copyFile(host::FileSystem& fileSystem, std::string_view source, std::string_view target,
                     const std::function<bool()>& broken);

}  // namespace cdmark
