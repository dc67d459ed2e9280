#include "console/screen_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/screen_rows.h"

namespace cdmark {
namespace {

using testing::CursorAt;
using testing::cursorOf;
using testing::putText;
using testing::rowText;
using Kind = ScreenChange::Kind;

struct ItemRuleCase {
  const char* name;
  int column;
  bool wrapPending;
  std::size_t length;
  bool lineEndFirst;
};

TEST(ScreenModelItemRule, DecidesWhetherAnItemStartsOnANewLine) {
  const std::vector<ItemRuleCase> cases = {
      {"20 bytes from column 70 run past 80", 70, false, 20, true},
      {"11 bytes from column 70 end in column 80", 70, false, 11, false},
      {"12 bytes from column 70 end in column 81", 70, false, 12, true},
      {"a full row from column 1 fits", 1, false, 80, false},
      {"a full row from column 2 does not", 2, false, 80, true},
      {"an item longer than the row simply wraps", 2, false, 81, false},
      {"an item longer than the row, from column 70", 70, false, 90, false},
      {"an empty item never starts a line", 80, false, 0, false},
      {"one byte in the last column fits", 80, false, 1, false},
      {"two bytes in the last column do not", 80, false, 2, true},
      {"while a wrap is pending the cursor counts as column 0", 80, true, 80, false},
      {"nor does one byte then", 80, true, 1, false},
  };
  for (const ItemRuleCase& c : cases) {
    ScreenModel screen(80, 25);
    screen.placeCursor(c.column, c.wrapPending ? 25 : 3, c.wrapPending);
    ASSERT_EQ(screen.wrapPending(), c.wrapPending) << c.name;
    EXPECT_EQ(needsLineEndBefore(screen, c.length), c.lineEndFirst) << c.name;
  }
}

// Whatever size the terminal claims, the screen stays within what a DOS screen could be.
TEST(ScreenModelSize, IsAtLeastOneCellAndAtMost255By255) {
  struct SizeCase {
    int columns, rows, wantColumns, wantRows;
  };
  for (const SizeCase& c : {SizeCase{80, 25, 80, 25}, {0, -3, 1, 1}, {255, 255, 255, 255},
                            {256, 300, 255, 255}, {65535, 65535, 255, 255}, {10000, 24, 255, 24}}) {
    SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
    ScreenModel screen(c.columns, c.rows);
    EXPECT_EQ(screen.columns(), c.wantColumns);
    EXPECT_EQ(screen.rows(), c.wantRows);
    screen.placeCursor(c.wantColumns, c.wantRows, false);
    putText(screen, "xy");  // the bottom-right corner, then a scroll
    EXPECT_EQ(screen.cell(1, c.wantRows).byte, 'y');
  }
}

TEST(ScreenModelWrite, NinetyBytesFromColumn70WrapAfterColumn80) {
  ScreenModel screen(80, 25);
  screen.placeCursor(70, 1, false);
  const std::string text = std::string(11, 'a') + std::string(79, 'b');
  putText(screen, text);
  EXPECT_EQ(rowText(screen, 1), std::string(69, ' ') + std::string(11, 'a'));
  EXPECT_EQ(rowText(screen, 2), std::string(79, 'b'));
  EXPECT_EQ(cursorOf(screen), (CursorAt{80, 2}));
}

TEST(ScreenModelWrite, EveryCellWrittenIsLightGreyOnBlack) {
  ScreenModel screen(4, 2);
  putText(screen, std::string("\0\x07\xff", 3));
  for (int column = 1; column <= 3; ++column) {
    EXPECT_EQ(screen.cell(column, 1).attribute, kGreyOnBlack);
  }
  EXPECT_EQ(screen.cell(1, 1).byte, 0x00);
  EXPECT_EQ(screen.cell(2, 1).byte, 0x07);
  EXPECT_EQ(screen.cell(3, 1).byte, 0xFF);
}

TEST(ScreenModelWrite, ControlBytesAreStoredNotObeyed) {
  ScreenModel screen(80, 25);
  putText(screen, "a\r\n\tb\b");
  EXPECT_EQ(rowText(screen, 1), "a\r\n\tb\b");
  EXPECT_EQ(cursorOf(screen), (CursorAt{7, 1}));
}

TEST(ScreenModelLineEnd, AFullRowInTheMiddleLeavesOneEmptyRowAfterIt) {
  ScreenModel screen(80, 25);
  screen.placeCursor(1, 5, false);
  putText(screen, std::string(80, 'x'));
  EXPECT_EQ(cursorOf(screen), (CursorAt{1, 6}));
  screen.endLine();
  EXPECT_EQ(cursorOf(screen), (CursorAt{1, 7}));
  EXPECT_EQ(rowText(screen, 5), std::string(80, 'x'));
  EXPECT_EQ(rowText(screen, 6), "");
}

TEST(ScreenModelLineEnd, AFullLastRowScrollsOnlyAtTheLineEndAndThenTwice) {
  ScreenModel screen(80, 25);
  screen.placeCursor(1, 24, false);
  putText(screen, "above");
  screen.placeCursor(1, 25, false);
  screen.takeChanges();

  putText(screen, std::string(80, 'x'));
  EXPECT_EQ(cursorOf(screen), (CursorAt{80, 25, true}));
  EXPECT_EQ(rowText(screen, 25), std::string(80, 'x'));
  EXPECT_EQ(rowText(screen, 24), "above");
  for (const ScreenChange& change : screen.takeChanges()) {
    EXPECT_NE(change.kind, Kind::scrolled);
  }

  screen.endLine();
  EXPECT_EQ(rowText(screen, 22), "above");
  EXPECT_EQ(rowText(screen, 23), std::string(80, 'x'));
  EXPECT_EQ(rowText(screen, 24), "");
  EXPECT_EQ(rowText(screen, 25), "");
  EXPECT_EQ(cursorOf(screen), (CursorAt{1, 25}));
  const std::vector<ScreenChange> expected = {{Kind::scrolled}, {Kind::scrolled}};
  EXPECT_EQ(screen.takeChanges(), expected);
}

TEST(ScreenModelLineEnd, OnTheLastRowScrollsOnce) {
  ScreenModel screen(10, 3);
  putText(screen, "one");
  screen.endLine();
  putText(screen, "two");
  screen.endLine();
  putText(screen, "three");
  screen.endLine();
  EXPECT_EQ(rowText(screen, 1), "two");
  EXPECT_EQ(rowText(screen, 2), "three");
  EXPECT_EQ(rowText(screen, 3), "");
  EXPECT_EQ(cursorOf(screen), (CursorAt{1, 3}));
}

TEST(ScreenModelWrite, AWritePendingAtTheBottomRightScrollsBeforeItsNextByte) {
  ScreenModel screen(3, 2);
  putText(screen, "abcdef");
  EXPECT_EQ(cursorOf(screen), (CursorAt{3, 2, true}));
  EXPECT_EQ(rowText(screen, 1), "abc");
  screen.putByte('g');
  EXPECT_EQ(rowText(screen, 1), "def");
  EXPECT_EQ(rowText(screen, 2), "g");
  EXPECT_EQ(cursorOf(screen), (CursorAt{2, 2}));
}

TEST(ScreenModelWrite, AWriteRunningOffTheBottomScrollsAsItGoes) {
  ScreenModel screen(3, 2);
  putText(screen, "abcdefghij");
  EXPECT_EQ(rowText(screen, 1), "ghi");
  EXPECT_EQ(rowText(screen, 2), "j");
  EXPECT_EQ(cursorOf(screen), (CursorAt{2, 2}));
}

// Scrolls that go round the screen several times, then a clear: each row keeps its place.
TEST(ScreenModelLineEnd, ManyScrollsKeepEveryRowInItsPlace) {
  ScreenModel screen(3, 3);
  for (int line = 1; line <= 10; ++line) {
    putText(screen, std::to_string(line));
    screen.endLine();
  }
  EXPECT_EQ(rowText(screen, 1), "9");
  EXPECT_EQ(rowText(screen, 2), "10");
  EXPECT_EQ(rowText(screen, 3), "");
  screen.stepBackAndBlank();
  EXPECT_EQ(rowText(screen, 2), "10") << "only the last cell of row 2 was blanked";
  EXPECT_EQ(screen.cell(3, 2), (Cell{kBlank, kGreyOnBlack}));
  screen.clear();
  putText(screen, "abcdefg");
  EXPECT_EQ(rowText(screen, 1), "abc");
  EXPECT_EQ(rowText(screen, 2), "def");
  EXPECT_EQ(rowText(screen, 3), "g");
}

TEST(ScreenModelChanges, RecordWritesWrapsAndScrollsInOrder) {
  ScreenModel screen(3, 2);
  putText(screen, "abcdefg");
  const std::vector<ScreenChange> expected = {
      {Kind::cellWritten, 1, 1, 'a'}, {Kind::cellWritten, 2, 1, 'b'},
      {Kind::cellWritten, 3, 1, 'c'}, {Kind::rowAdvanced, 1, 2},
      {Kind::cellWritten, 1, 2, 'd'}, {Kind::cellWritten, 2, 2, 'e'},
      {Kind::cellWritten, 3, 2, 'f'}, {Kind::scrolled},
      {Kind::cellWritten, 1, 2, 'g'},
  };
  EXPECT_EQ(screen.takeChanges(), expected);
  EXPECT_TRUE(screen.takeChanges().empty());
}

TEST(ScreenModelClear, BlanksEveryCellAndHomesTheCursor) {
  ScreenModel screen(3, 2);
  putText(screen, "abcdef");
  screen.takeChanges();
  screen.clear();
  for (int row = 1; row <= 2; ++row) {
    for (int column = 1; column <= 3; ++column) {
      EXPECT_EQ(screen.cell(column, row), (Cell{kBlank, kGreyOnBlack}));
    }
  }
  EXPECT_EQ(cursorOf(screen), (CursorAt{1, 1}));
  EXPECT_EQ(screen.takeChanges(), std::vector<ScreenChange>{{Kind::cleared}});
}

struct StepBackCase {
  const char* name;
  CursorAt from;
  CursorAt to;
};

TEST(ScreenModelStepBack, MovesBackOneCellAndBlanksIt) {
  const std::vector<StepBackCase> cases = {
      {"within a row", {5, 3}, {4, 3}},
      {"from column 1 to the end of the row above", {1, 3}, {80, 2}},
      {"with a wrap pending, onto the bottom-right cell", {80, 25, true}, {80, 25}},
      {"from the top-left corner nowhere", {1, 1}, {1, 1}},
  };
  for (const StepBackCase& c : cases) {
    ScreenModel screen(80, 25);
    screen.placeCursor(c.from.column, c.from.row, c.from.wrapPending);
    screen.takeChanges();
    screen.stepBackAndBlank();
    EXPECT_EQ(cursorOf(screen), c.to) << c.name;
    std::vector<ScreenChange> cellsWritten;
    for (const ScreenChange& change : screen.takeChanges()) {
      EXPECT_NE(change.kind, Kind::scrolled) << c.name;
      if (change.kind == Kind::cellWritten) cellsWritten.push_back(change);
    }
    const std::vector<ScreenChange> blanked = {{Kind::cellWritten, c.to.column, c.to.row, kBlank}};
    EXPECT_EQ(cellsWritten, blanked) << c.name;
  }
}

TEST(ScreenModelPlaceCursor, KeepsTheCursorOnTheScreen) {
  ScreenModel screen(80, 25);
  screen.placeCursor(0, 99, false);
  EXPECT_EQ(cursorOf(screen), (CursorAt{1, 25}));
  screen.placeCursor(200, 0, true);
  EXPECT_EQ(cursorOf(screen), (CursorAt{80, 1})) << "a wrap is pending only in the last cell";
  screen.placeCursor(80, 25, true);
  EXPECT_EQ(cursorOf(screen), (CursorAt{80, 25, true}));
}

TEST(ScreenModelSize, IsAtLeastOneCell) {
  ScreenModel screen(0, -3);
  EXPECT_EQ(screen.columns(), 1);
  EXPECT_EQ(screen.rows(), 1);
  putText(screen, "abc");
  EXPECT_EQ(rowText(screen, 1), "c");
}

}  // namespace
}  // namespace cdmark
