#pragma once
// The one table that turns a Windows error (GetLastError) into the DOS error the program's own
// failure table understands. Windows kept DOS's numbers: 1 to 88 mean the same on both, and
// pass as they are; the later numbers that file calls give are mapped to their DOS meaning.

#include <cstdint>

#include "host/host_result.h"

namespace cdmark::host {

DosError dosErrorForWindowsError(std::uint32_t windowsError);

// No room on the disk: on a write this is no error of its own but a write that moved too few
// bytes.
bool isWindowsOutOfRoom(std::uint32_t windowsError);

}  // namespace cdmark::host
