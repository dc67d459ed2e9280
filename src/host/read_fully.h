#pragma once
// A read through the file services that goes on until the span is full: a host may hand a
// record over in pieces (network and user-space file systems do), and only a read that moves
// nothing marks the end of the file.

#include <cstddef>
#include <cstdint>
#include <span>

#include "host/file_system.h"

namespace cdmark::host {

// The bytes moved, fewer than asked only where the file ends; the first refusal otherwise.
HostResult<std::size_t> readFullyAt(FileSystem& files, FileHandle file, ByteOffset at,
                                    std::span<std::uint8_t> bytes);

}  // namespace cdmark::host
