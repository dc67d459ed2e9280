// Which handles count as a console: the one check behind both the standard streams' way out
// and the choice between the keyboard and a script's answer.

#include "host/windows/windows_console_handle.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "support/scoped_temp_dir.h"

namespace cdmark::host {
namespace {

TEST(WindowsConsoleHandleTest, NoHandleAndAnInvalidOneAreNoConsole) {
  EXPECT_FALSE(isConsole(nullptr));
  EXPECT_FALSE(isConsole(INVALID_HANDLE_VALUE));
}

TEST(WindowsConsoleHandleTest, AFileAndAPipeAreNoConsole) {
  const ScopedTempDir temp;
  HANDLE file = CreateFileW(temp.write("ANSWER", "y\r\n").wstring().c_str(), GENERIC_READ, 0,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(isConsole(file));
  CloseHandle(file);
  HANDLE reading = nullptr;
  HANDLE writing = nullptr;
  ASSERT_TRUE(CreatePipe(&reading, &writing, nullptr, 0));
  EXPECT_FALSE(isConsole(reading));
  EXPECT_FALSE(isConsole(writing));
  CloseHandle(reading);
  CloseHandle(writing);
}

TEST(WindowsConsoleHandleTest, TheConsolesInputAndScreenAreConsoles) {
  for (const wchar_t* name : {L"CONIN$", L"CONOUT$"}) {
    HANDLE console =
        CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE) GTEST_SKIP() << "no console";
    EXPECT_TRUE(isConsole(console));
    CloseHandle(console);
  }
}

}  // namespace
}  // namespace cdmark::host
