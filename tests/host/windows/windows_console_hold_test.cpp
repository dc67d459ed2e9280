// When cdmark waits for a key before its console closes: only on a console made for it alone
// (started from Explorer), never for a script or under wine's Unix terminal.

#include "host/windows/windows_console_hold.h"

#include <gtest/gtest.h>

namespace cdmark::host {
namespace {

TEST(ConsoleHoldTest, WaitsOnlyOnAConsoleOfItsOwn) {
  struct Case {
    std::uint32_t processes;
    bool inputIsConsole;
    bool underWine;
    bool waits;
  };
  const Case cases[] = {
      {1, true, false, true},    // started from Explorer
      {2, true, false, false},   // from cmd.exe, which keeps the console
      {3, true, false, false},   // from a batch file run by cmd.exe
      {1, false, false, false},  // input from a pipe or a file: a script
      {1, true, true, false},    // wine's console is the Unix terminal it was started from
      {0, true, false, false},   // no console to count
  };
  for (const Case& c : cases) {
    EXPECT_EQ(consoleClosesWithProgram(c.processes, c.inputIsConsole, c.underWine), c.waits)
        << c.processes << " processes, console input " << c.inputIsConsole << ", wine "
        << c.underWine;
  }
}

TEST(ConsoleHoldTest, AnyKeyButAModifierAloneLetsTheConsoleClose) {
  EXPECT_TRUE(closesTheConsole(true, 'A'));
  EXPECT_TRUE(closesTheConsole(true, 0x0D));   // Enter
  EXPECT_TRUE(closesTheConsole(true, 0x1B));   // Esc
  EXPECT_TRUE(closesTheConsole(true, 0x20));   // space
  EXPECT_FALSE(closesTheConsole(false, 'A'));  // a release: the key that started the program
  EXPECT_FALSE(closesTheConsole(true, 0x10));  // Shift
  EXPECT_FALSE(closesTheConsole(true, 0x11));  // Ctrl
  EXPECT_FALSE(closesTheConsole(true, 0x12));  // Alt
}

}  // namespace
}  // namespace cdmark::host
