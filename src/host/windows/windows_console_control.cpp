#include "host/windows/windows_console_control.h"

#include <windows.h>

#include <atomic>

namespace cdmark::host {
namespace {

std::atomic<bool> breakSet{false};
std::atomic<bool> childRuns{false};

// Windows ends the process once the handler of a close returns; it waits this long for the
// run to end by itself first, so the console mode and the files are put right.
constexpr DWORD kCloseGrace = 4000;

BOOL WINAPI onControlEvent(DWORD event) { return WindowsConsoleControl::handleEvent(event); }

}  // namespace

WindowsConsoleControl::WindowsConsoleControl() { SetConsoleCtrlHandler(onControlEvent, TRUE); }

WindowsConsoleControl::~WindowsConsoleControl() { SetConsoleCtrlHandler(onControlEvent, FALSE); }

bool WindowsConsoleControl::isSet() const { return breakSet.load(); }

void WindowsConsoleControl::clear() { breakSet.store(false); }

void WindowsConsoleControl::ignoreWhileChildRuns(bool ignoring) { childRuns.store(ignoring); }

bool WindowsConsoleControl::handleEvent(unsigned long event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      if (!childRuns.load()) breakSet.store(true);
      return true;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      breakSet.store(true);
      Sleep(kCloseGrace);
      return true;
    default:
      return false;
  }
}

}  // namespace cdmark::host
