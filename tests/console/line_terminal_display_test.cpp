#include "console/line_terminal_display.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/display_steps.h"
#include "console/screen_rows.h"
#include "fakes/fake_console_services.h"

namespace cdmark {
namespace {

using testing::putText;

// A terminal that cannot place its cursor: what the run sends it, operation by operation.
struct LineCase {
  const char* name;
  std::function<void(ScreenModel&, const std::function<void()>& show)> run;
  std::string sent;
};

std::vector<LineCase> lineCases() {
  return {
      {"LineEndStartsANewLine",
       [](ScreenModel& screen, const auto& show) {
         screen.clear();
         putText(screen, "Checking");
         show();
         screen.endLine();
         show();
         screen.endLine();
         show();
         putText(screen, "Offline");
         show();
       },
       "Checking\r\n\r\nOffline"},
      {"WrapStartsANewLine",
       [](ScreenModel& screen, const auto& show) {
         putText(screen, "0123456789ab");
         show();
       },
       "0123456789\r\nab"},
      {"ScrollOnTheLastRowStartsANewLine",
       [](ScreenModel& screen, const auto& show) {
         screen.placeCursor(1, 3, false);
         putText(screen, "x");
         show();
         screen.endLine();
         show();
         putText(screen, "y");
         show();
       },
       "x\r\ny"},
      {"PromptThenTypedKeysAsTheyCome",
       [](ScreenModel& screen, const auto& show) {
         putText(screen, "Go? ");
         show();
         putText(screen, "y");
         show();
         putText(screen, "e");
         show();
       },
       "Go? ye"},
      {"BackspaceStepsBackAndBlanks",
       [](ScreenModel& screen, const auto& show) {
         putText(screen, "Go? yx");
         show();
         screen.stepBackAndBlank();
         show();
         putText(screen, "s");
         show();
       },
       "Go? yx\b \bs"},
      {"StepBackInsideARunOfOneOperation",
       [](ScreenModel& screen, const auto& show) {
         putText(screen, "Go? yx");
         screen.stepBackAndBlank();
         putText(screen, "s");
         show();
       },
       "Go? yx\b \bs"},
      {"CursorPutBackOnAnEarlierRowGoesOnInTheLineItStandsIn",
       [](ScreenModel& screen, const auto& show) {
         putText(screen, "Backing");
         screen.endLine();
         putText(screen, "copied.");
         screen.endLine();
         show();
         screen.placeCursor(1, 2, false);
         show();
         putText(screen, "Area #");
         show();
       },
       "Backing\r\ncopied.\r\nArea #"},
      {"LineEndAfterTheCursorWasPutBackUsesTheFreshLine",
       [](ScreenModel& screen, const auto& show) {
         putText(screen, "Backing");
         screen.endLine();
         putText(screen, "copied.");
         screen.endLine();
         show();
         screen.placeCursor(8, 1, false);
         show();
         screen.endLine();
         show();
         putText(screen, "Area #");
         show();
       },
       "Backing\r\ncopied.\r\nArea #"},
      {"ColumnsSkippedAreFilledFromTheScreen",
       [](ScreenModel& screen, const auto& show) {
         putText(screen, "ab");
         screen.placeCursor(5, 1, false);
         putText(screen, "e");
         show();
       },
       "ab  e"},
  };
}

class LineTerminalDisplayTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineTerminalDisplayTest, SendsEachRowAsALine) {
  fakes::FakeTerminal terminal{{10, 3}};
  terminal.placesCursor_ = false;
  ScreenModel screen{10, 3};
  LineTerminalDisplay display{terminal};
  GetParam().run(screen, [&] { testing::showChanges(screen, display); });
  EXPECT_EQ(terminal.allWritten(), GetParam().sent);
}

INSTANTIATE_TEST_SUITE_P(Operations, LineTerminalDisplayTest, ::testing::ValuesIn(lineCases()),
                         [](const auto& info) { return std::string(info.param.name); });

class LineTerminalDisplayEndTest : public ::testing::Test {
 protected:
  void show() { testing::showChanges(screen, display); }

  fakes::FakeTerminal terminal{{10, 3}};
  ScreenModel screen{10, 3};
  LineTerminalDisplay display{terminal};
};

TEST_F(LineTerminalDisplayEndTest, EndsTheLineTheRunStoppedIn) {
  putText(screen, "Error 76");
  show();
  terminal.writes.clear();
  display.finish(screen);
  EXPECT_EQ(terminal.allWritten(), "\r\n");
}

TEST_F(LineTerminalDisplayEndTest, AddsNoLineAtTheStartOfOne) {
  putText(screen, "Area # 1");
  screen.endLine();
  show();
  terminal.writes.clear();
  display.finish(screen);
  EXPECT_EQ(terminal.allWritten(), "");
}

TEST_F(LineTerminalDisplayEndTest, AfterAnotherProgramGoesOnFromTheStartOfItsLine) {
  putText(screen, "Backing");
  screen.endLine();
  show();
  display.showCursor(screen);
  terminal.writes.clear();
  putText(screen, "Area");
  show();
  EXPECT_EQ(terminal.allWritten(), "\rArea");
}

}  // namespace
}  // namespace cdmark
