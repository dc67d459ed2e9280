// A stand-in for the command interpreter: writes the command line it was started with, as
// UTF-8, to the file that CDMARK_COMMAND_LINE_LOG names, and exits with status 0.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main() {
  const wchar_t* line = GetCommandLineW();
  const int size = WideCharToMultiByte(CP_UTF8, 0, line, -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, line, -1, utf8.data(), size, nullptr, nullptr);
  const char* log = std::getenv("CDMARK_COMMAND_LINE_LOG");
  if (log == nullptr) return 1;
  std::FILE* out = std::fopen(log, "wb");
  if (out == nullptr) return 1;
  std::fwrite(utf8.data(), 1, utf8.size(), out);
  std::fclose(out);
  return 0;
}
