#include <windows.h>

#include <cwchar>

#include "host/process_environment.h"
#include "host/windows/windows_text.h"

namespace cdmark::host {

// As UTF-8, from the block of "NAME=value" strings, each ended by a null and the block by a
// second one. Entries that begin with "=" are the per-drive current directories, not variables.
std::vector<std::string> environmentAtStart() {
  std::vector<std::string> entries;
  wchar_t* block = GetEnvironmentStringsW();
  if (block == nullptr) return entries;
  for (const wchar_t* entry = block; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
    if (*entry != L'=') entries.push_back(utf8FromWide(entry));
  }
  FreeEnvironmentStringsW(block);
  return entries;
}

}  // namespace cdmark::host
