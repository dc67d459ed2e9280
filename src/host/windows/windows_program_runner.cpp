/*
 * Starts a child program, waits for it without a time limit and returns its exit code, or a DOS
 * error when it cannot be started.
 */
#include "host/windows/windows_program_runner.h"

#include <windows.h>

#include "host/windows/windows_console_control.h"
#include "host/windows/windows_error_to_dos.h"
#include "host/windows/windows_text.h"

namespace cdmark::host {
namespace {

// Ignores the console's control events for its lifetime: they are the child's then.
class ControlEventsToChild {
 public:
  ControlEventsToChild() { WindowsConsoleControl::ignoreWhileChildRuns(true); }
  ~ControlEventsToChild() { WindowsConsoleControl::ignoreWhileChildRuns(false); }
  ControlEventsToChild(const ControlEventsToChild&) = delete;
  ControlEventsToChild& operator=(const ControlEventsToChild&) = delete;
};

}  // namespace

std::wstring windowsCommandLine(const std::string& program,
                                const std::vector<std::string>& arguments) {
  std::wstring line = L"\"" + wideFromUtf8(program) + L"\"";
  // Arguments get no quotes of their own, and an empty list gives the quoted program alone.
  for (std::size_t i = 1; i < arguments.size(); ++i) line += L" " + wideFromCp437(arguments[i]);
  return line;
}

HostResult<int> WindowsProgramRunner::runAndWait(const std::string& program,
                                                 const std::vector<std::string>& arguments) {
  const std::wstring application = wideFromUtf8(program);
  // CreateProcessW may write into the command line it is given.
  std::wstring commandLine = windowsCommandLine(program, arguments);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION child{};
  // Made before the child starts, so no control event slips in between; its destructor ends the
  // ignoring on every return, a failed start included.
  const ControlEventsToChild toChild;
  if (!CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                      nullptr, &startup, &child)) {
    // The error is read before toChild's destructor runs, so no call made there can replace it.
    return dosErrorForWindowsError(GetLastError());
  }
  // Closing the thread handle does not stop the child; only the process handle is needed for
  // waiting.
  CloseHandle(child.hThread);
  WaitForSingleObject(child.hProcess, INFINITE);
  DWORD exitCode = 0;
  GetExitCodeProcess(child.hProcess, &exitCode);
  CloseHandle(child.hProcess);
  // Codes above 0x7FFFFFFF come out negative: 0xFFFFFFFF becomes -1.
  return static_cast<int>(exitCode);
}

}  // namespace cdmark::host
