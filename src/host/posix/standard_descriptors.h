#pragma once
// Descriptors 0, 1 and 2 are the standard streams. One that is closed at start would be taken
// by the next file opened, and whatever the program or a library writes to standard error would
// land in that file (the database, say). So each closed one is first opened on /dev/null.

namespace cdmark::host {

class StandardDescriptors {
 public:
  // Opens every closed standard descriptor; must come before anything else opens a file.
  StandardDescriptors();
  StandardDescriptors(const StandardDescriptors&) = delete;
  StandardDescriptors& operator=(const StandardDescriptors&) = delete;
};

}  // namespace cdmark::host
