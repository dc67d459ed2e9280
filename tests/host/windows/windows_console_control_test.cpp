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

TEST(WindowsConsoleControlTest, WhileAChildRunsTheEventsAreItsOwn) {
  WindowsConsoleControl control;
  control.clear();
  WindowsConsoleControl::ignoreWhileChildRuns(true);
  EXPECT_TRUE(WindowsConsoleControl::handleEvent(CTRL_BREAK_EVENT));
  EXPECT_TRUE(WindowsConsoleControl::handleEvent(CTRL_C_EVENT));
  EXPECT_FALSE(control.isSet());
  WindowsConsoleControl::ignoreWhileChildRuns(false);
  EXPECT_TRUE(WindowsConsoleControl::handleEvent(CTRL_BREAK_EVENT));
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
