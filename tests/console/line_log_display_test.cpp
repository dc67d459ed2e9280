/*
 * Runs operations on a 10 x 3 ScreenModel, hands the recorded changes to a LineLogDisplay and
 * compares the rows that arrive in the fake terminal's log. A row is logged when the output leaves
 * it, by a line end, a wrap, a scroll, a cursor jump or a clear, and finish logs a last row that
 * still holds output. Going back to a row already logged must not log it again unless something
 * new was written on it.
 */
#include "console/line_log_display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/display_steps.h"
#include "fakes/fake_console_services.h"
#include "support/screen_rows.h"

namespace cdmark {
namespace {

using Lines = std::vector<std::string>;

class LineLogDisplayTest : public ::testing::Test {
 protected:
  // Each step is one operation, shown as the console shows it.
  void show() { testing::showChanges(screen, display); }
  void print(const std::string& text) { testing::printShown(screen, display, text); }
  void endLine() { testing::endLineShown(screen, display); }

  // Members are built in the order they are declared, so terminal has to come before display,
  // which is built from it.
  fakes::FakeTerminal terminal{{10, 3}, false};
  ScreenModel screen{10, 3};
  LineLogDisplay display{terminal, 10, 3};
};

TEST_F(LineLogDisplayTest, LogsARowWhenTheLineEnds) {
  screen.clear();
  show();
  print("Invalid");
  EXPECT_TRUE(terminal.logLines.empty());
  endLine();
  EXPECT_EQ(terminal.logLines, Lines{"Invalid"});
  display.finish(screen);
  EXPECT_EQ(terminal.logLines, Lines{"Invalid"}) << "an empty last row is not logged";
  // Rows go out as log lines alone; nothing may reach the terminal as an ordinary write.
  EXPECT_TRUE(terminal.writes.empty());
}

TEST_F(LineLogDisplayTest, LogsTheLastRowAtTheEndWhenItHoldsOutput) {
  print("Error 5");
  display.finish(screen);
  EXPECT_EQ(terminal.logLines, Lines{"Error 5"});
}

TEST_F(LineLogDisplayTest, LogsAWrappedRowAndKeepsTheEmptyRowAfterAFullOne) {
  print("0123456789abc");
  EXPECT_EQ(terminal.logLines, Lines{"0123456789"});
  endLine();
  // These ten bytes fill the bottom row and leave the wrap pending. The line end then leaves both
  // that row and the empty one after it, hence the "" that closes the expected list.
  print("0123456789");
  endLine();
  display.finish(screen);
  EXPECT_EQ(terminal.logLines, (Lines{"0123456789", "abc", "0123456789", ""}));
}

TEST_F(LineLogDisplayTest, KeepsEveryLineAsTheScreenScrolls) {
  for (const char* line : {"one", "two", "three", "four", "five"}) {
    print(line);
    endLine();
  }
  EXPECT_EQ(terminal.logLines, (Lines{"one", "two", "three", "four", "five"}));
}

TEST_F(LineLogDisplayTest, LogsAFullBottomRowOnceAndThenTheEmptyRowAfterIt) {
  screen.placeCursor(1, 3, false);
  show();
  print("0123456789");
  EXPECT_TRUE(terminal.logLines.empty()) << "the scroll waits, so does the log";
  endLine();
  EXPECT_EQ(terminal.logLines, (Lines{"0123456789", ""}));
}

TEST_F(LineLogDisplayTest, DropsTrailingBlanksAndWritesGlyphsAsText) {
  // The length is given because the text ends in a 0 byte, which counts as a trailing blank like
  // the spaces before it. Byte 0x82 is é in code page 437, C3 A9 in UTF-8, and "?" once UTF-8 is
  // off.
  print(std::string("\x82 a  \0", 6));
  endLine();
  EXPECT_EQ(terminal.logLines, Lines{"\xC3\xA9 a"});
  terminal.controls_.utf8 = false;
  print("\x82!");
  endLine();
  EXPECT_EQ(terminal.logLines.back(), "?!");
}

// A name the screen shows with glyphs for its control bytes goes into the log escaped: the
// logged row stays one line, and no byte of it is a terminal control.
TEST_F(LineLogDisplayTest, EscapesControlBytesAndKeepsPrintableText) {
  struct Case {
    std::string cells;
    std::string logged;
  };
  // Bytes with a short escape use it, other control bytes and 0x7F become \x and two hex digits,
  // and a printed backslash stays single.
  const std::vector<Case> cases = {
      {"x\x1B]0;\a", "x\\e]0;\\a"},
      {"a\nb\tc", "a\\nb\\tc"},
      {"\x01\x7F\x1F", "\\x01\\x7F\\x1F"},
      {"C:\\B", "C:\\B"},
  };
  for (const Case& c : cases) {
    print(c.cells);
    endLine();
    EXPECT_EQ(terminal.logLines.back(), c.logged);
  }
}

TEST_F(LineLogDisplayTest, LogsARowAsTheLastOfItsRunsLeftIt) {
  screen.putText("Go? yx");
  screen.stepBackAndBlank();
  screen.putText("es");
  screen.endLine();
  show();
  EXPECT_EQ(terminal.logLines, Lines{"Go? yes"});
}

TEST_F(LineLogDisplayTest, DoesNotLogARowTwiceWhenTheOutputGoesBackToIt) {
  print("Backing");
  endLine();
  const int row = screen.cursorRow();
  print("copied.");
  endLine();
  screen.placeCursor(1, row, false);
  show();
  display.finish(screen);
  EXPECT_EQ(terminal.logLines, (Lines{"Backing", "copied."}));
}

// The built-in COPY's line, then the cursor put back on its row and the pass ending that line
// first: the row holds nothing new, so it is not logged again.
TEST_F(LineLogDisplayTest, RowLeftAgainByALineEndWithNothingNewIsNotLoggedAgain) {
  print("Backing");
  endLine();
  const int row = screen.cursorRow();
  print("copied.");
  endLine();
  screen.placeCursor(1, row, false);
  show();
  endLine();
  print("Area # 1");
  endLine();
  EXPECT_EQ(terminal.logLines, (Lines{"Backing", "copied.", "Area # 1"}));
}

// Four line ends give three log lines: row 1 is logged the first time it is left but not the
// second, then rows 2 and 3 follow.
TEST_F(LineLogDisplayTest, EmptyRowIsLoggedOnceAndAgainOnlyAfterAScrollBroughtItIn) {
  endLine();
  screen.placeCursor(1, 1, false);
  show();
  endLine();
  endLine();
  endLine();  // the last row: the screen scrolls, and a new empty row comes in
  EXPECT_EQ(terminal.logLines, (Lines{"", "", ""}));
}

TEST_F(LineLogDisplayTest, LogsWhatWasWrittenOverARowWhenItIsLeftAgain) {
  print("copied.");
  screen.placeCursor(1, 1, false);
  show();
  print("Area");
  endLine();
  EXPECT_EQ(terminal.logLines, Lines{"Areaed."});
}

TEST_F(LineLogDisplayTest, LogsUnloggedOutputWhenTheCursorJumpsAway) {
  print("partial");
  screen.placeCursor(1, 3, false);
  show();
  EXPECT_EQ(terminal.logLines, Lines{"partial"});
}

TEST_F(LineLogDisplayTest, LogsOutputLeftOnARowThatIsCleared) {
  print("before");
  // The model's rows are already blank when show passes the clear on, so the logged text cannot
  // come from the screen as it is then.
  screen.clear();
  show();
  EXPECT_EQ(terminal.logLines, Lines{"before"});
}

}  // namespace
}  // namespace cdmark
