#include "host/windows/windows_console_handle.h"

#include <windows.h>

namespace cdmark::host {

// Only a console has a console mode to read.
bool isConsole(void* handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

}  // namespace cdmark::host
