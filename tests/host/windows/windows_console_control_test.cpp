// Ctrl+Break as the console's control handler takes it. wine cannot raise the event itself
// (GenerateConsoleCtrlEvent fails there), so the handler is given the events directly.

#include "host/windows/windows_console_control.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace cdmark::host {
namespace {

TEST(WindowsConsoleControlTest, CtrlBreakSetsTheFlagUntilCleared) {
  WindowsConsoleControl control;
  control.clear();
  EXPECT_FALSE(control.isSet());
  EXPECT_TRUE(WindowsConsoleControl::handleEvent(CTRL_BREAK_EVENT));
  EXPECT_TRUE(control.isSet());
  control.clear();
  EXPECT_FALSE(control.isSet());
}

// Ctrl+C reaches the handler only where processed input is on (while another program runs,
// or in a console whose mode could not be set): it is a break then as well.
TEST(WindowsConsoleControlTest, CtrlCSetsTheFlagToo) {
  WindowsConsoleControl control;
  control.clear();
  EXPECT_TRUE(WindowsConsoleControl::handleEvent(CTRL_C_EVENT));
  EXPECT_TRUE(control.isSet());
  control.clear();
}

TEST(WindowsConsoleControlTest, OtherEventsAreLeftToTheNextHandler) {
  WindowsConsoleControl control;
  control.clear();
  EXPECT_FALSE(WindowsConsoleControl::handleEvent(0x7F));
  EXPECT_FALSE(control.isSet());
}

}  // namespace
}  // namespace cdmark::host
