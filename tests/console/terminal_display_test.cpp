/*
 * Compares, tag for tag, what a TerminalDisplay writes for changes in a ScreenModel. A test
 * changes the model, hands the changes over through showChanges and reads the writes FakeTerminal
 * recorded, where a placement stands as row;column, the reverse of placeCursor's order. A
 * display's first write sets the colours and places the cursor; later ones leave out what is still
 * in force. A line end shown by itself is owed and travels with a later write. The resize tests
 * let the terminal's size differ from the model's, so rows are cut, shifted or scrolled within a
 * region.
 */
#include "console/terminal_display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/display_steps.h"
#include "fakes/fake_console_services.h"
#include "support/screen_rows.h"

namespace cdmark {
namespace {

using testing::nothingBefore;

class TerminalDisplayTest : public ::testing::Test {
 protected:
  void show() { testing::showChanges(screen, display); }

  fakes::FakeTerminal terminal{{10, 3}};
  ScreenModel screen{10, 3};
  TerminalDisplay display{terminal};
};

TEST_F(TerminalDisplayTest, SendsAnItemInOneWriteWithTheCursorHiddenMeanwhile) {
  screen.putText("Hi");
  show();
  ASSERT_EQ(terminal.writes.size(), 1u);
  EXPECT_EQ(terminal.writes[0], "<hide><grey><1;1>Hi<show>");
}

// Twelve characters on ten columns: a to j fill row 1, and kl goes to row 2 by a placement, not by
// the terminal's own wrapping.
TEST_F(TerminalDisplayTest, PlacesTheCursorAnewAfterTheLastColumn) {
  screen.putText("abcdefghijkl");
  show();
  EXPECT_EQ(terminal.allWritten(), "<hide><grey><1;1>abcdefghij<2;1>kl<show>");
}

TEST_F(TerminalDisplayTest, ClearsWithTheTerminalsControl) {
  screen.clear();
  show();
  EXPECT_EQ(terminal.allWritten(), "<hide><grey><clear><1;1><show>");
}

TEST_F(TerminalDisplayTest, ScrollsWithALineFeedOnTheLastRow) {
  screen.placeCursor(1, 3, false);
  // Drops what the model recorded so far, so the display gets only the text and the line end.
  screen.takeChanges();
  screen.putText("x");
  screen.endLine();
  show();
  EXPECT_EQ(terminal.allWritten(), "<hide><grey><3;1>x\r\n<show>");
}

TEST_F(TerminalDisplayTest, ShowsAPendingWrapWithTheCursorInTheLastCell) {
  screen.placeCursor(9, 3, false);
  screen.takeChanges();
  // ab fills columns 9 and 10 and leaves the wrap pending, so the cursor is placed back on 3;10.
  screen.putText("ab");
  show();
  EXPECT_EQ(terminal.allWritten(), "<hide><grey><3;9>ab<3;10><show>");
}

TEST_F(TerminalDisplayTest, WritesNothingWhenNothingChangedAndTheCursorStayed) {
  screen.putText("a");
  show();
  show();
  EXPECT_EQ(terminal.writes.size(), 1u);
  screen.endLine();
  show();
  EXPECT_EQ(terminal.writes.size(), 1u) << "a line end is owed to the next write";
  display.flush(screen);
  EXPECT_EQ(terminal.writes.size(), 2u) << "and given out before the console waits";
  EXPECT_EQ(terminal.writes[1], "<hide>\r\n<show>");
  display.flush(screen);
  EXPECT_EQ(terminal.writes.size(), 2u) << "nothing is owed any more";
}

// ESC goes out as a glyph, so the [2J after it is plain text and clears nothing.
TEST_F(TerminalDisplayTest, SendsGlyphsForControlBytes) {
  screen.putText("\x1b[2J\r\n\a");
  show();
  const std::string& written = terminal.writes.at(0);
  EXPECT_EQ(written, "<hide><grey><1;1>\xE2\x86\x90[2J\xE2\x99\xAA\xE2\x97\x99\xE2\x80\xA2<show>");
}

TEST_F(TerminalDisplayTest, WithoutUtf8SendsPrintableAsciiAndQuestionMarks) {
  terminal.controls_.utf8 = false;
  // The length 5 keeps the NUL and the b after it; the NUL goes out as a blank, the bytes 0x82 and
  // 0x01 as question marks.
  screen.putText(std::string("a\x82\x01\0b", 5));
  show();
  EXPECT_EQ(terminal.writes.at(0), "<hide><grey><1;1>a?? b<show>");
}

TEST_F(TerminalDisplayTest, BlanksATakenBackCellAndLeavesTheCursorOnIt) {
  screen.putText("ab");
  show();
  screen.stepBackAndBlank();
  show();
  // Writing the blank moves the terminal's cursor on to column 3, hence the second placement.
  EXPECT_EQ(terminal.writes.at(1), "<hide><1;2> <1;2><show>") << "the colours are in force";
}

TEST_F(TerminalDisplayTest, AnItemAfterALineEndCarriesTheLineEndAndNoNeedlessPlacement) {
  screen.putText("ab");
  show();
  screen.endLine();
  show();
  screen.putText("cd");
  show();
  ASSERT_EQ(terminal.writes.size(), 2u);
  EXPECT_EQ(terminal.writes[1], "<hide>\r\ncd<show>");
}

// One case of the run table. The function pointers take only lambdas without captures, so each
// works on the screen it is given.
struct RunCase {
  const char* name;
  // On a screen and a terminal of 10 x 3: what went before (shown), then the operation.
  void (*before)(ScreenModel&);
  void (*operation)(ScreenModel&);
  std::string sent;  // for the operation
};

// A run of text goes out as its glyphs after at most one placement; the terminal's cursor is
// known after it unless it ended in the last column.
TEST(TerminalDisplayRuns, SendEachRunAfterOnePlacementAtMost) {
  const std::vector<RunCase> cases = {
      {"a run that ends at the right edge", nothingBefore,
       [](ScreenModel& screen) { screen.putText("abcdefghij"); },
       "<hide><grey><1;1>abcdefghij<2;1><show>"},
      {"a run after a pending wrap, the cursor shown in the last cell till then",
       [](ScreenModel& screen) {
         // ab ends in the last cell of the last row, so c wraps and scrolls: the line feed comes
         // before cd.
         screen.placeCursor(9, 3, false);
         screen.putText("ab");
       },
       [](ScreenModel& screen) { screen.putText("cd"); }, "<hide>\r\ncd<show>"},
      {"a step back and blank inside a run", nothingBefore,
       [](ScreenModel& screen) {
         // Nothing is merged while the terminal keeps up: c, the blank and d go out in turn.
         screen.putText("abc");
         screen.stepBackAndBlank();
         screen.putText("d");
       },
       "<hide><grey><1;1>abc<1;3> <1;3>d<show>"},
      {"a run across two operations goes on with no placement",
       [](ScreenModel& screen) { screen.putText("ab"); },
       [](ScreenModel& screen) { screen.putText("cd"); }, "<hide>cd<show>"},
      {"glyphs and printable ASCII mixed in one run", nothingBefore,
       [](ScreenModel& screen) { screen.putText("a\x01\xB0 b"); },
       "<hide><grey><1;1>a\xE2\x98\xBA\xE2\x96\x91 b<show>"},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    fakes::FakeTerminal terminal{{10, 3}};
    ScreenModel screen{10, 3};
    TerminalDisplay display{terminal};
    c.before(screen);
    // With nothingBefore the operation makes the display's first write, with colours and
    // placement; in the other cases this call has already sent them.
    testing::showChanges(screen, display);
    terminal.writes.clear();
    c.operation(screen);
    testing::showChanges(screen, display);
    EXPECT_EQ(terminal.allWritten(), c.sent);
  }
}

TEST_F(TerminalDisplayTest, ShowsTheCursorAtTheOutputBeforeAnotherProgramWrites) {
  screen.putText("abc");
  show();
  display.showCursor(screen);
  EXPECT_EQ(terminal.writes.back(), "<1;4><show>");
}

TEST_F(TerminalDisplayTest, FinishGivesTheTerminalItsOwnRenditionBack) {
  screen.putText("abc");
  show();
  display.finish(screen);
  // abc leaves the cursor in column 4, so a line end is added and what follows starts on a line of
  // its own.
  EXPECT_EQ(terminal.writes.back(), "<sgr0><1;4><show>\r\n");
}

TEST_F(TerminalDisplayTest, FinishAtTheStartOfALineAddsNoLineEnd) {
  screen.putText("abc");
  screen.endLine();
  show();
  display.finish(screen);
  EXPECT_EQ(terminal.writes.back(), "<sgr0><2;1><show>");
}

// The model keeps its size when the terminal changes its own; the display paints it again on the
// terminal's new size, cutting what does not fit.
class TerminalDisplayResizeTest : public ::testing::Test {
 protected:
  void show() { testing::showChanges(screen, display); }
  void print(const std::string& text) { testing::printShown(screen, display, text); }
  void endLine() { testing::endLineShown(screen, display); }
  // Three rows written, the cursor after the third.
  void fill() {
    print("first");
    endLine();
    print("second");
    endLine();
    print("third");
    terminal.writes.clear();
  }

  fakes::FakeTerminal terminal{{10, 4}};
  ScreenModel screen{10, 4};
  TerminalDisplay display{terminal};
};

TEST_F(TerminalDisplayResizeTest, RepaintsEveryRowOnTheSameSize) {
  fill();
  display.repaint(screen, {10, 4});
  EXPECT_EQ(terminal.allWritten(), "<hide><grey><clear><1;1>first<2;1>second<3;1>third<show>");
}

TEST_F(TerminalDisplayResizeTest, NarrowerTerminalCutsEveryRowAndLaterCells) {
  fill();
  display.repaint(screen, {4, 4});
  // The model's cursor is in column 6, after "third"; on four columns it is shown in column 4.
  EXPECT_EQ(terminal.allWritten(), "<hide><grey><clear><1;1>firs<2;1>seco<3;1>thir<3;4><show>");
  terminal.writes.clear();
  print("!!");  // columns 6 and 7: off the terminal, and the cursor stays in its last column
  EXPECT_EQ(terminal.allWritten(), "<hide><show>") << "the colours are in force";
}

TEST_F(TerminalDisplayResizeTest, NarrowerTerminalCutsARunAtItsLastColumn) {
  print("ab");
  display.repaint(screen, {4, 4});
  terminal.writes.clear();
  print("cdef");
  EXPECT_EQ(terminal.allWritten(), "<hide>cd<1;4><show>");
}

// The cursor is on row 3, so the two rows show the model's rows 2 and 3, and "first" is left out.
TEST_F(TerminalDisplayResizeTest, ShorterTerminalShowsTheRowsUpToTheCursor) {
  fill();
  display.repaint(screen, {10, 2});
  EXPECT_EQ(terminal.allWritten(), "<hide><grey><clear><1;1>second<2;1>third<show>");
}

TEST_F(TerminalDisplayResizeTest, ShorterTerminalFollowsTheCursorDownAndScrollsWithTheModel) {
  print("top");
  display.repaint(screen, {10, 2});
  terminal.writes.clear();
  endLine();
  // The cursor on row 3, below the terminal's two rows: they show rows 2 and 3 from now on.
  endLine();
  // One write: the first line end was owed and goes out ahead of the painting for the second.
  // "top" is on row 1, out of view by then, so both painted rows are blank.
  EXPECT_EQ(terminal.allWritten(), "<hide>\r\n<clear><2;1><show>")
      << "the first line end goes down a row the terminal shows; the second paints it all";
  print("x");
  terminal.writes.clear();
  endLine();  // row 4, the model's last: the terminal's last row is now the model's
  print("y");
  endLine();  // the model scrolls, and the terminal with it
  print("z");
  EXPECT_EQ(terminal.allWritten(), "<hide><clear><1;1>x<2;1><show><hide>y<show><hide>\r\nz<show>")
      << "the colours are in force, and the scroll starts on the last row already";
}

TEST_F(TerminalDisplayResizeTest, TallerTerminalScrollsOnlyTheModelsRows) {
  screen.placeCursor(1, 4, false);
  print("last");
  display.repaint(screen, {10, 6});
  terminal.writes.clear();
  // A line feed on row 4 of six would only move down, so a region of rows 1 to 4 is set first.
  // Setting a region sends the terminal's cursor home, which is why a placement follows.
  endLine();
  print("n");
  EXPECT_EQ(terminal.allWritten(), "<hide><rows 1-4><4;1>\r\nn<show>");
  terminal.writes.clear();
  display.finish(screen);
  EXPECT_EQ(terminal.allWritten(), "<rows 1-6><sgr0><4;2><show>\r\n");
}

TEST_F(TerminalDisplayResizeTest, ScrollRegionIsLiftedForAnotherProgram) {
  display.repaint(screen, {10, 6});
  screen.placeCursor(1, 4, false);
  print("a");
  endLine();
  print("b");
  terminal.writes.clear();
  // Left in place, the region would confine the other program's scrolling to rows 1 to 4.
  display.showCursor(screen);
  EXPECT_EQ(terminal.allWritten(), "<rows 1-6><4;2><show>");
}

TEST_F(TerminalDisplayResizeTest, ScrollRegionIsLiftedOnTheNewSizeBeforeARepaint) {
  display.repaint(screen, {10, 6});
  screen.placeCursor(1, 4, false);
  print("a");
  endLine();  // the region is set
  terminal.writes.clear();
  // The region is lifted to eight rows, the size just passed in, ahead of the clear. The a is on
  // row 3 because the line end scrolled the model.
  display.repaint(screen, {10, 8});
  EXPECT_EQ(terminal.allWritten(), "<hide><grey><rows 1-8><clear><3;1>a<4;1><show>");
}

// With no control for a region, a scroll of the model is shown by clearing the terminal and
// drawing the rows anew.
TEST_F(TerminalDisplayResizeTest, TallerTerminalWithoutScrollRegionsIsPaintedWhole) {
  terminal.controls_.setScrollRegion = nullptr;
  display.repaint(screen, {10, 6});
  screen.placeCursor(1, 4, false);
  print("a");
  terminal.writes.clear();
  endLine();
  print("b");
  EXPECT_EQ(terminal.allWritten(), "<hide><clear><3;1>a<4;1><show><hide>b<show>");
}

}  // namespace
}  // namespace cdmark
