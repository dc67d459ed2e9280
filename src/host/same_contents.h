#pragma once
// Whether two open files hold the same bytes, through the file services: the check that a backup
// is whole, made by cdmark after its copy and foreseen by farea before one.

#include <cstddef>

#include "host/file_system.h"

namespace cdmark::host {

struct ContentsCompared {
  bool same = false;
  // Why a read failed, when one did; `same` then tells nothing.
  HostStatus read = Done{};
  bool failedInSecond = false;  // the failed read was of `second`
};

// A quarter of a MiB of each file at a time: a large board is compared in few reads, and the two
// pieces stay small beside the program's own memory.
inline constexpr std::size_t kComparedPiece = 256 * 1024;

ContentsCompared compareContents(FileSystem& files, FileHandle first, FileHandle second);

}  // namespace cdmark::host
