#pragma once
// Copying a range of one open file into another on Linux, the cheapest way the two files'
// file system allows: a shared extent (FICLONE, nearly free on XFS and btrfs), an in-kernel
// copy (copy_file_range), or reads and writes of 1 MiB. A copy starts at offset 0, where the
// clone is tried; an in-kernel copy that the file system refuses is given up for the rest of
// that copy. A real fault of the device is reported.

#include <sys/types.h>

#include <cstddef>
#include <vector>

#include "host/file_system.h"

namespace cdmark::host {

class PosixRangeCopy {
 public:
  HostResult<CopiedRange> copy(int from, int to, off_t offset, std::size_t length);

 private:
  HostResult<CopiedRange> cloneWhole(int from, int to, std::size_t length);
  HostResult<CopiedRange> copyInKernel(int from, int to, off_t offset, std::size_t length);
  HostResult<CopiedRange> readAndWrite(int from, int to, off_t offset, std::size_t length);

  bool mayCopyInKernel_ = true;  // until the file system refuses it; again at a new copy
  std::vector<unsigned char> buffer_;
};

}  // namespace cdmark::host
