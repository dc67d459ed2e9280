// Starts a program with variables set in its environment and waits for it:
//   with-environment NAME=VALUE... -- PROGRAM ARGUMENTS...
// wine sets some variables (ComSpec among them) from its registry at every start from Linux,
// whatever the Linux environment says; a program started from a Windows one inherits them.

#include <windows.h>
// Declares CommandLineToArgvW; needs windows.h first.
#include <shellapi.h>

#include <string>

namespace {

std::wstring quoted(const std::wstring& word) { return L"\"" + word + L"\""; }

}  // namespace

int main() {
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
  int i = 1;
  for (; i < count && std::wstring(words[i]) != L"--"; ++i) {
    const std::wstring setting = words[i];
    const std::size_t equals = setting.find(L'=');
    if (equals == std::wstring::npos) return 125;
    SetEnvironmentVariableW(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str());
  }
  if (++i >= count) return 125;
  std::wstring commandLine = quoted(words[i]);
  for (int k = i + 1; k < count; ++k) commandLine += L" " + std::wstring(words[k]);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION child{};
  if (!CreateProcessW(words[i], commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &child)) {
    return 126;
  }
  WaitForSingleObject(child.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(child.hProcess, &status);
  return static_cast<int>(status);
}
