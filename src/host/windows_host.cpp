#include "host/windows_host.h"

#include <windows.h>

#include <cwchar>

#include "host/windows_text.h"

namespace cdmark::host {
namespace {

// The block of "NAME=value" strings, each ended by a null, the block by a second one. Entries
// that begin with "=" are the per-drive current directories, not variables.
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

std::unique_ptr<WindowsScriptAnswerInput> scriptAnswerOnStandardInput() {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (isConsoleInput(input)) return nullptr;
  return std::make_unique<WindowsScriptAnswerInput>(input);
}

}  // namespace

WindowsHost::WindowsHost()
    : keys_(terminal_.input()),
      scriptAnswer_(scriptAnswerOnStandardInput()),
      environment_(environmentAtStart()) {}

KeyInput& WindowsHost::keys() {
  if (scriptAnswer_) return *scriptAnswer_;
  return keys_;
}

WindowsHost::~WindowsHost() {
  // The last tone must sound out before the console is handed back.
  speaker_.finish();
}

std::unique_ptr<Host> makeHost() { return std::make_unique<WindowsHost>(); }

}  // namespace cdmark::host
