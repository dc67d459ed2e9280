/*
 * Compares the exact bytes a LineTerminalDisplay sends when it has only carriage return, line feed
 * and backspace to move with. Each table entry is a script that changes a 10 x 3 ScreenModel and
 * calls show wherever the display is to receive what has been recorded so far. A second table runs
 * its scripts while the terminal is behind: nothing goes out then, and the rows owed are written
 * from the screen as it stands once the terminal has caught up. Single tests cover finish,
 * showCursor and flush.
 */
#include "console/line_terminal_display.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/display_steps.h"
#include "fakes/fake_console_services.h"
#include "support/screen_rows.h"

namespace cdmark {
namespace {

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
         // Clearing the still empty screen sends nothing; the expected bytes begin with the text.
         screen.clear();
         screen.putText("Checking");
         show();
         screen.endLine();
         show();
         screen.endLine();
         show();
         screen.putText("Offline");
         show();
       },
       "Checking\r\n\r\nOffline"},
      {"WrapStartsANewLine",
       [](ScreenModel& screen, const auto& show) {
         // The display sends the line break at column 10 itself, so the result does not depend on
         // whether or where the terminal wraps.
         screen.putText("0123456789ab");
         show();
       },
       "0123456789\r\nab"},
      {"ScrollOnTheLastRowStartsANewLine",
       [](ScreenModel& screen, const auto& show) {
         screen.placeCursor(1, 3, false);
         screen.putText("x");
         show();
         // The model scrolls here, but to the terminal this is the same line break as on any other
         // row.
         screen.endLine();
         show();
         screen.putText("y");
         show();
       },
       "x\r\ny"},
      {"PromptThenTypedKeysAsTheyCome",
       [](ScreenModel& screen, const auto& show) {
         screen.putText("Go? ");
         show();
         screen.putText("y");
         show();
         screen.putText("e");
         show();
       },
       "Go? ye"},
      {"BackspaceStepsBackAndBlanks",
       [](ScreenModel& screen, const auto& show) {
         screen.putText("Go? yx");
         show();
         // A backspace byte only moves the cursor, so it takes three bytes to remove the x: back,
         // a blank over it, and back again.
         screen.stepBackAndBlank();
         show();
         screen.putText("s");
         show();
       },
       "Go? yx\b \bs"},
      {"StepBackInsideARunOfOneOperation",
       [](ScreenModel& screen, const auto& show) {
         screen.putText("Go? yx");
         screen.stepBackAndBlank();
         screen.putText("s");
         show();
       },
       "Go? yx\b \bs"},
      {"CursorPutBackOnAnEarlierRowGoesOnInTheLineItStandsIn",
       [](ScreenModel& screen, const auto& show) {
         screen.putText("Backing");
         screen.endLine();
         screen.putText("copied.");
         screen.endLine();
         show();
         // The terminal cannot go up to row 2 and already stands on a fresh line, so the move
         // sends nothing and the text that follows goes there.
         screen.placeCursor(1, 2, false);
         show();
         screen.putText("Area #");
         show();
       },
       "Backing\r\ncopied.\r\nArea #"},
      {"LineEndAfterTheCursorWasPutBackUsesTheFreshLine",
       [](ScreenModel& screen, const auto& show) {
         screen.putText("Backing");
         screen.endLine();
         screen.putText("copied.");
         screen.endLine();
         show();
         screen.placeCursor(8, 1, false);
         show();
         // The terminal is already at the start of a line, so this line end sends nothing. A
         // second break would leave an empty line before "Area #".
         screen.endLine();
         show();
         screen.putText("Area #");
         show();
       },
       "Backing\r\ncopied.\r\nArea #"},
      {"ColumnsSkippedAreFilledFromTheScreen",
       [](ScreenModel& screen, const auto& show) {
         screen.putText("ab");
         // The cursor jumps from column 3 to column 5; the two cells between are sent as the
         // screen holds them, here as blanks.
         screen.placeCursor(5, 1, false);
         screen.putText("e");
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

// GoogleTest accepts only letters, digits and underscores in these names and wants each one
// unique, so a new case needs a name of that form.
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
  screen.putText("Error 76");
  show();
  // Drops what show sent, so that the comparison sees only the bytes finish adds.
  terminal.writes.clear();
  display.finish(screen);
  EXPECT_EQ(terminal.allWritten(), "\r\n");
}

TEST_F(LineTerminalDisplayEndTest, AddsNoLineAtTheStartOfOne) {
  screen.putText("Area # 1");
  screen.endLine();
  show();
  terminal.writes.clear();
  display.finish(screen);
  EXPECT_EQ(terminal.allWritten(), "");
}

TEST_F(LineTerminalDisplayEndTest, AfterAnotherProgramGoesOnFromTheStartOfItsLine) {
  screen.putText("Backing");
  screen.endLine();
  show();
  // After showCursor the display no longer relies on the column it left the terminal in: the next
  // text starts with a carriage return, although the line was fresh.
  display.showCursor(screen);
  terminal.writes.clear();
  screen.putText("Area");
  show();
  EXPECT_EQ(terminal.allWritten(), "\rArea");
}

// A terminal that reads slower than the run writes: nothing while it has not taken the last
// write; then the line it stands in and every later row still on the screen.
struct BehindCase {
  const char* name;
  std::function<void(ScreenModel&, const std::function<void()>& show)> whileBehind;
  std::string sentOnceCaughtUp;
};

std::vector<BehindCase> behindCases() {
  return {
      {"RowsThatScrolledOffAreLeftOut",
       [](ScreenModel& screen, const auto& show) {
         for (const char* line : {"a1", "a2", "a3", "a4", "a5"}) {
           screen.endLine();
           screen.putText(line);
           show();
         }
       },
       "\r\na3\r\na4\r\na5"},
      {"TheLineStillOnTheScreenIsWrittenAgainAsItIsNow",
       [](ScreenModel& screen, const auto& show) {
         screen.putText("!");
         show();
         screen.endLine();
         screen.putText("next");
         show();
       },
       "\rChecking!\r\nnext"},
      {"BlanksGoOverWhatTheRowNoLongerHolds",
       [](ScreenModel& screen, const auto& show) {
         // The row now holds "Checki". Two blanks cover the old "ng" on the terminal, and two
         // backspaces return to column 7, where the model's cursor is.
         screen.stepBackAndBlank();
         screen.stepBackAndBlank();
         show();
       },
       "\rChecki  \b\b"},
      {"AClearStartsTheScreenOnALineOfItsOwn",
       [](ScreenModel& screen, const auto& show) {
         // The clear removed "Checking" from the screen, so the new text starts a line of its own
         // and the old line stays as it was sent.
         screen.clear();
         screen.putText("Error 76");
         show();
       },
       "\r\nError 76"},
  };
}

class LineTerminalDisplayBehindTest : public ::testing::TestWithParam<BehindCase> {};

TEST_P(LineTerminalDisplayBehindTest, OnceCaughtUpTheLinesEndAsTheScreenIs) {
  fakes::FakeTerminal terminal{{10, 3}};
  terminal.placesCursor_ = false;
  ScreenModel screen{10, 3};
  LineTerminalDisplay display{terminal};
  screen.clear();
  screen.putText("Checking");
  testing::showChanges(screen, display);
  terminal.writes.clear();
  terminal.isBehind = true;
  GetParam().whileBehind(screen, [&] { testing::showChanges(screen, display); });
  EXPECT_TRUE(terminal.writes.empty());
  terminal.isBehind = false;
  // No new change is needed: passing on an empty list is enough to make the display send what it
  // owes.
  testing::showChanges(screen, display);
  EXPECT_EQ(terminal.allWritten(), GetParam().sentOnceCaughtUp);
}

INSTANTIATE_TEST_SUITE_P(Operations, LineTerminalDisplayBehindTest,
                         ::testing::ValuesIn(behindCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LineTerminalDisplayEndTest, TheQuestionGoesOutThoughTheTerminalIsBehind) {
  screen.putText("Checking");
  show();
  terminal.writes.clear();
  terminal.isBehind = true;
  screen.endLine();
  screen.putText("Go? ");
  show();
  // The terminal is still behind here. flush writes regardless, because a question has to be
  // visible before an answer is awaited, and it rewrites the current line from its start.
  display.flush(screen);
  EXPECT_EQ(terminal.allWritten(), "\rChecking\r\nGo? ");
}

}  // namespace
}  // namespace cdmark
