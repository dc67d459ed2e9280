// The terminal display on a terminal that falls behind: nothing is drawn while it has not taken
// the last write, and once it has, one frame brings it to the model's screen.

#include <gtest/gtest.h>

#include <string>

#include "console/display_steps.h"
#include "console/terminal_display.h"
#include "fakes/fake_console_services.h"

namespace cdmark {
namespace {

// Every run clears the screen first; from there the display knows what the terminal shows.
class TerminalDisplayFramesTest : public ::testing::Test {
 protected:
  // Shows the clear and drops its write, so each test starts with the colours set, the cursor at
  // 1;1 and an empty record.
  void SetUp() override {
    screen.clear();
    show();
    terminal.writes.clear();
  }
  void show() { testing::showChanges(screen, display); }
  void print(const std::string& text) { testing::printShown(screen, display, text); }
  void endLine() { testing::endLineShown(screen, display); }
  // The terminal falls behind after the first item, "ab" on row 1.
  void fallBehindAfterFirstItem() {
    print("ab");
    terminal.writes.clear();
    terminal.isBehind = true;
  }

  fakes::FakeTerminal terminal{{10, 3}};
  ScreenModel screen{10, 3};
  TerminalDisplay display{terminal};
};

// Three line ends on three rows scroll once: ab leaves row 1, and cd and ef take rows 1 and 2. The
// terminal gets one line feed for that, sent from its last row because only there does it scroll.
TEST_F(TerminalDisplayFramesTest, BehindNothingIsDrawnThenOneFrameScrollsAndDrawsTheChangedCells) {
  fallBehindAfterFirstItem();
  endLine();
  print("cd");
  endLine();
  print("ef");
  endLine();  // the model scrolls: ab goes, cd and ef move up
  EXPECT_TRUE(terminal.writes.empty());
  terminal.isBehind = false;
  print("gh");
  ASSERT_EQ(terminal.writes.size(), 1u);
  EXPECT_EQ(terminal.writes[0], "<hide><3;1>\r\n<1;1>cd<2;1>ef<3;1>gh<show>")
      << "the scroll on the last row, then only the cells written since";
  terminal.writes.clear();
  endLine();
  print("ij");
  EXPECT_EQ(terminal.allWritten(), "<hide>\r\nij<show>") << "caught up: item by item again";
}

// Of the seven line ends two only go down to row 3 and five scroll. Three line feeds already empty
// a terminal of three rows, so no more go out, and n5 to n7 are drawn whole.
TEST_F(TerminalDisplayFramesTest, ScrollsBeyondTheTerminalsRowsGoOutAsThatManyAndTheRowsAnew) {
  fallBehindAfterFirstItem();
  for (int line = 1; line <= 7; ++line) {
    endLine();
    std::string text = "n";
    text += std::to_string(line);
    print(text);
  }
  terminal.isBehind = false;
  print("!");
  EXPECT_EQ(terminal.allWritten(), "<hide><3;1>\r\n\r\n\r\n<1;1>n5<2;1>n6<3;1>n7!<show>");
}

// The clear takes the place of the undrawn "lost". The two blanks between x and y still go out,
// being inside the run.
TEST_F(TerminalDisplayFramesTest, AfterAClearOnlyCellsThatAreNotBlankAreDrawn) {
  fallBehindAfterFirstItem();
  endLine();
  print("lost");
  screen.clear();
  show();
  print("x  y");
  endLine();
  terminal.isBehind = false;
  print("z");
  EXPECT_EQ(terminal.allWritten(), "<hide><clear><1;1>x  y<2;1>z<show>");
}

// The cell in column 2 goes from b to blank to X; the frame takes the model as it stands and sends
// X alone.
TEST_F(TerminalDisplayFramesTest, ACellWrittenTwiceWhileBehindGoesOutOnceAsItIsNow) {
  fallBehindAfterFirstItem();
  screen.stepBackAndBlank();
  show();
  print("X");
  terminal.isBehind = false;
  show();
  EXPECT_EQ(terminal.allWritten(), "<hide><1;2>X<show>");
}

TEST_F(TerminalDisplayFramesTest, FlushGivesTheFrameOutAtOnceThoughTheTerminalIsBehind) {
  fallBehindAfterFirstItem();
  // This line end came while the terminal was behind, so the frame places the cursor on 2;1 and
  // sends no line feed.
  endLine();
  print("quest? ");
  EXPECT_TRUE(terminal.writes.empty());
  display.flush(screen);
  EXPECT_EQ(terminal.allWritten(), "<hide><2;1>quest? <show>");
}

// After "last" the cursor is in column 5, so finish adds a line end once the frame is out.
TEST_F(TerminalDisplayFramesTest, TheLastFrameGoesOutWithTheEndOfTheRun) {
  fallBehindAfterFirstItem();
  endLine();
  print("last");
  display.finish(screen);
  EXPECT_EQ(terminal.allWritten(), "<hide><2;1>last<sgr0><2;5><show>\r\n");
}

TEST_F(TerminalDisplayFramesTest, ALineEndOwedWhenTheTerminalFellBehindStillGoesFirst) {
  print("ab");
  screen.endLine();
  show();  // owed, not written
  terminal.writes.clear();
  terminal.isBehind = true;
  // The owed line end goes out though the terminal is behind; c is held for the next frame.
  print("c");
  EXPECT_EQ(terminal.allWritten(), "\r\n") << "in order, before anything later";
  terminal.writes.clear();
  terminal.isBehind = false;
  print("d");
  EXPECT_EQ(terminal.allWritten(), "<hide>cd<show>") << "the line end left the cursor there";
}

TEST_F(TerminalDisplayFramesTest, RowsOfAnotherProgramStayUntilTheProgramWritesOverThem) {
  print("Backing");
  endLine();
  display.showCursor(screen);  // another program writes on rows 2 and 3
  terminal.writes.clear();
  terminal.isBehind = true;
  print("P1");
  terminal.isBehind = false;
  // The colours and the placement are sent anew after showCursor, but no clear, which would wipe
  // rows 2 and 3.
  show();
  EXPECT_EQ(terminal.allWritten(), "<hide><grey><2;1>P1<show>");
}

TEST_F(TerminalDisplayFramesTest, ARepaintAfterAnotherProgramClearsNothingAndLeavesItsCells) {
  print("Backing");
  endLine();
  display.showCursor(screen);
  print("P1");
  terminal.writes.clear();
  // "Backing", shown before the other program had the terminal, is not drawn again.
  display.repaint(screen, {8, 3});
  EXPECT_EQ(terminal.allWritten(), "<hide><grey><2;1>P1<show>")
      << "only the cells the program wrote since it had the terminal back";
}

TEST_F(TerminalDisplayFramesTest, RepaintsWhileBehindAreTheNextFrameOnce) {
  fallBehindAfterFirstItem();
  display.repaint(screen, {8, 3});
  display.repaint(screen, {10, 3});
  EXPECT_TRUE(terminal.writes.empty());
  terminal.isBehind = false;
  print("c");
  // The repaint clears the terminal, so ab, shown before it, is drawn again along with c.
  EXPECT_EQ(terminal.allWritten(), "<hide><grey><clear><1;1>abc<show>");
}

}  // namespace
}  // namespace cdmark
