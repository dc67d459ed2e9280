/*
 * Writes UTF-8 text to standard output or error: converted to wide characters for a console, as
 * unchanged bytes for a file or pipe. Success means that all of the text was written.
 */
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "host/standard_streams.h"
#include "host/windows/windows_console_handle.h"
#include "host/windows/windows_text.h"

namespace cdmark::host {
namespace {

bool writeToConsole(HANDLE console, std::string_view text) {
  const std::wstring wide = wideFromUtf8(text);
  DWORD written = 0;
  // The count is in UTF-16 units, so it is held against wide, not text: "é" is two bytes but one
  // unit.
  return WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) &&
         written == wide.size();
}

// The C runtime's text mode would turn every "\n" into "\r\n".
bool writeBinary(std::FILE* file, std::string_view text) {
  // Text buffered earlier must leave before the mode changes under it.
  std::fflush(file);
  _setmode(_fileno(file), _O_BINARY);
  const std::size_t written = std::fwrite(text.data(), 1, text.size(), file);
  return std::fflush(file) == 0 && written == text.size();
}

}  // namespace

bool writeStandardStream(StandardStream stream, std::string_view text) {
  const bool output = stream == StandardStream::output;
  HANDLE handle = GetStdHandle(output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  if (isConsole(handle)) return writeToConsole(handle, text);
  return writeBinary(output ? stdout : stderr, text);
}

}  // namespace cdmark::host
