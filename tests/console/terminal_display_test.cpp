#include "console/terminal_display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/screen_rows.h"
#include "fakes/fake_console_services.h"

namespace cdmark {
namespace {

using testing::putText;

class TerminalDisplayTest : public ::testing::Test {
 protected:
  void show() {
    const std::vector<ScreenChange> changes = screen.takeChanges();
    display.show(screen, changes);
  }

  fakes::FakeTerminal terminal{{10, 3}};
  ScreenModel screen{10, 3};
  TerminalDisplay display{terminal};
};

TEST_F(TerminalDisplayTest, SendsAnItemInOneWriteWithTheCursorHiddenMeanwhile) {
  putText(screen, "Hi");
  show();
  ASSERT_EQ(terminal.writes.size(), 1u);
  EXPECT_EQ(terminal.writes[0], "<hide><grey><1;1>Hi<show>");
}

TEST_F(TerminalDisplayTest, PlacesTheCursorAnewAfterTheLastColumn) {
  putText(screen, "abcdefghijkl");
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
  screen.takeChanges();
  putText(screen, "x");
  screen.endLine();
  show();
  EXPECT_EQ(terminal.allWritten(), "<hide><grey><3;1>x<3;1>\r\n<show>");
}

TEST_F(TerminalDisplayTest, ShowsAPendingWrapWithTheCursorInTheLastCell) {
  screen.placeCursor(9, 3, false);
  screen.takeChanges();
  putText(screen, "ab");
  show();
  EXPECT_EQ(terminal.allWritten(), "<hide><grey><3;9>ab<3;10><show>");
}

TEST_F(TerminalDisplayTest, WritesNothingWhenNothingChangedAndTheCursorStayed) {
  putText(screen, "a");
  show();
  show();
  EXPECT_EQ(terminal.writes.size(), 1u);
  screen.endLine();
  show();
  EXPECT_EQ(terminal.writes.size(), 1u) << "a line end is owed to the next write";
  display.flush(screen);
  EXPECT_EQ(terminal.writes.size(), 2u) << "and given out before the console waits";
  EXPECT_EQ(terminal.writes[1], "<hide><2;1><show>");
  display.flush(screen);
  EXPECT_EQ(terminal.writes.size(), 2u) << "nothing is owed any more";
}

TEST_F(TerminalDisplayTest, SendsGlyphsForControlBytes) {
  putText(screen, "\x1b[2J\r\n\a");
  show();
  const std::string& written = terminal.writes.at(0);
  EXPECT_EQ(written,
            "<hide><grey><1;1>\xE2\x86\x90[2J\xE2\x99\xAA\xE2\x97\x99\xE2\x80\xA2<show>");
}

TEST_F(TerminalDisplayTest, WithoutUtf8SendsPrintableAsciiAndQuestionMarks) {
  terminal.controls_.utf8 = false;
  putText(screen, std::string("a\x82\x01\0b", 5));
  show();
  EXPECT_EQ(terminal.writes.at(0), "<hide><grey><1;1>a?? b<show>");
}

TEST_F(TerminalDisplayTest, BlanksATakenBackCellAndLeavesTheCursorOnIt) {
  putText(screen, "ab");
  show();
  screen.stepBackAndBlank();
  show();
  EXPECT_EQ(terminal.writes.at(1), "<hide><grey><1;2> <1;2><show>");
}

TEST_F(TerminalDisplayTest, AnItemAfterALineEndCarriesTheLineEndAndNoNeedlessPlacement) {
  putText(screen, "ab");
  show();
  screen.endLine();
  show();
  putText(screen, "cd");
  show();
  ASSERT_EQ(terminal.writes.size(), 2u);
  EXPECT_EQ(terminal.writes[1], "<hide><grey><2;1>cd<show>");
}

TEST_F(TerminalDisplayTest, ShowsTheCursorAtTheOutputBeforeAnotherProgramWrites) {
  putText(screen, "abc");
  show();
  display.showCursor(screen);
  EXPECT_EQ(terminal.writes.back(), "<1;4><show>");
}

TEST_F(TerminalDisplayTest, FinishGivesTheTerminalItsOwnRenditionBack) {
  putText(screen, "abc");
  show();
  display.finish(screen);
  EXPECT_EQ(terminal.writes.back(), "<sgr0><1;4><show>\r\n");
}

TEST_F(TerminalDisplayTest, FinishAtTheStartOfALineAddsNoLineEnd) {
  putText(screen, "abc");
  screen.endLine();
  show();
  display.finish(screen);
  EXPECT_EQ(terminal.writes.back(), "<sgr0><2;1><show>");
}

}  // namespace
}  // namespace cdmark
