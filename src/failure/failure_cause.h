#pragma once
// Why the host refused, where the DOS error number alone lumps several causes together: access
// denied (5) stands for a missing permission, a directory and names that differ only in case
// alike. The cause travels with the error to the failure, and only the words for people use it:
// the failure code and location stay what the DOS number and the place make them.

#include <cstdint>

namespace cdmark {

enum class FailureCause : std::uint8_t {
  unnamed,             // nothing closer than the code's own words
  permissionDenied,    // the user may not open, read or write it
  isDirectory,         // a directory where a file belongs
  caseTwins,           // two or more names differ only in case, none spelled as given
  linkLoop,            // symbolic links that lead round in a circle, or too many of them
  notADirectory,       // a name on the path is a file where a directory belongs
  nameTooLong,         // the host's own limit on a name or a path
  readOnlyFileSystem,  // the file system is mounted for reading only
  heldElsewhere,       // another program holds the file for itself
  danglingLink,        // a symbolic link that leads nowhere, where a file is to be made
};

}  // namespace cdmark
