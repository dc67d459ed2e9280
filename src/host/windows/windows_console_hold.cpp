/*
 * Keeps a console window that would vanish with the program open until a key is pressed.
 * holdConsoleForReading returns at once if consoleClosesWithProgram says the window stays;
 * otherwise it writes the prompt and has waitForKey read input records until closesTheConsole
 * accepts one. Both of those checks work on plain values alone.
 */
#include "host/windows/windows_console_hold.h"

#include <windows.h>

#include <string_view>

#include "host/console_hold.h"
#include "host/windows/windows_console_handle.h"

namespace cdmark::host {
namespace {

constexpr std::uint16_t kShift = 0x10;
constexpr std::uint16_t kAlt = 0x12;

constexpr std::wstring_view kPrompt = L"\r\nPress any key to close this window . . .";

// wine's ntdll has exports of its own; Windows' has none of them.
bool runsUnderWine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

std::uint32_t processesOnConsole() {
  // Room for two is enough: with more processes the call returns the number needed, and on failure
  // 0, so only a lone process gives 1.
  DWORD processes[2];
  return GetConsoleProcessList(processes, 2);
}

// With processed input off, Ctrl+C is a key like any other here, not an end with another status.
void waitForKey(HANDLE input) {
  DWORD mode = 0;
  GetConsoleMode(input, &mode);
  SetConsoleMode(input, 0);
  // Keys typed before the prompt would otherwise end the wait at once.
  FlushConsoleInputBuffer(input);
  for (;;) {
    INPUT_RECORD record{};
    DWORD read = 0;
    if (!ReadConsoleInputW(input, &record, 1, &read) || read == 0) break;
    if (record.EventType != KEY_EVENT) continue;
    const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
    if (closesTheConsole(key.bKeyDown != 0, key.wVirtualKeyCode)) break;
  }
  SetConsoleMode(input, mode);
}

}  // namespace

bool consoleClosesWithProgram(std::uint32_t processesOnConsole, bool inputIsConsole,
                              bool underWine) {
  return processesOnConsole == 1 && inputIsConsole && !underWine;
}

bool closesTheConsole(bool keyDown, std::uint16_t virtualKey) {
  return keyDown && (virtualKey < kShift || virtualKey > kAlt);
}

void holdConsoleForReading() {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (!consoleClosesWithProgram(processesOnConsole(), isConsole(input), runsUnderWine())) return;
  // CONOUT$ is the console's own screen buffer even when standard output is redirected to a file.
  const HANDLE screen =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (screen == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteConsoleW(screen, kPrompt.data(), static_cast<DWORD>(kPrompt.size()), &written, nullptr);
  waitForKey(input);
  CloseHandle(screen);
}

}  // namespace cdmark::host
