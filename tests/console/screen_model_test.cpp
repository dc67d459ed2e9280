/*
 * Exercises ScreenModel, a grid of byte and attribute cells with a cursor counted from 1, and the
 * list of changes it records for a display to take. A byte in the last column moves the cursor to
 * the next row at once, except in the bottom-right cell: there the wrap stays pending, and the
 * scroll waits for the next byte or line end. Several tests call takeChanges after their setup to
 * throw away what it recorded, so that only the steps under test are compared.
 */
#include "console/screen_model.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/screen_rows.h"

namespace cdmark {
namespace {

using testing::changeLines;
using testing::CursorAt;
using testing::cursorOf;
using testing::rowText;
using Lines = std::vector<std::string>;

struct ItemRuleCase {
  const char* name;
  int column;
  bool wrapPending;
  std::size_t length;
  bool lineEndFirst;
};

// A line end comes first when the item would run past the last column but fits on a row of its
// own. The item ends in column + length - 1: 11 bytes from column 70 end in column 80 and stay, 12
// would end in 81 and move. An item longer than a row would wrap anyway, and an empty one needs no
// room, so neither asks for a line end.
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
    // The model accepts a pending wrap only in the bottom-right cell, so those cases need row 25;
    // the others use a row away from the bottom.
    screen.placeCursor(c.column, c.wrapPending ? 25 : 3, c.wrapPending);
    // Stops the test if the setup did not take hold, since the rule below would then be checked
    // for a different cursor.
    ASSERT_EQ(screen.wrapPending(), c.wrapPending) << c.name;
    EXPECT_EQ(needsLineEndBefore(screen, c.length), c.lineEndFirst) << c.name;
  }
}

// Whatever size the terminal claims, the screen stays within what a DOS screen could be.
TEST(ScreenModelSize, IsAtLeastOneCellAndAtMost255By255) {
  struct SizeCase {
    int columns, rows, wantColumns, wantRows;
  };
  // The first entry spells out its type because the element type of the list is deduced from it;
  // the bare braces after it could not supply one.
  for (const SizeCase& c : {SizeCase{80, 25, 80, 25},
                            {0, -3, 1, 1},
                            {255, 255, 255, 255},
                            {256, 300, 255, 255},
                            {65535, 65535, 255, 255},
                            {10000, 24, 255, 24}}) {
    SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
    ScreenModel screen(c.columns, c.rows);
    EXPECT_EQ(screen.columns(), c.wantColumns);
    EXPECT_EQ(screen.rows(), c.wantRows);
    screen.placeCursor(c.wantColumns, c.wantRows, false);
    // The x fills the corner and leaves the wrap pending, so the y scrolls and lands in column 1
    // of the last row. This holds for a 1 x 1 screen as well.
    screen.putText("xy");  // the bottom-right corner, then a scroll
    EXPECT_EQ(screen.cell(1, c.wantRows).byte, 'y');
  }
}

TEST(ScreenModelWrite, NinetyBytesFromColumn70WrapAfterColumn80) {
  ScreenModel screen(80, 25);
  screen.placeCursor(70, 1, false);
  // Eleven bytes fill columns 70 to 80. The other 79 stop one short of the end of row 2, so the
  // cursor rests in column 80 with no wrap.
  const std::string text = std::string(11, 'a') + std::string(79, 'b');
  screen.putText(text);
  EXPECT_EQ(rowText(screen, 1), std::string(69, ' ') + std::string(11, 'a'));
  EXPECT_EQ(rowText(screen, 2), std::string(79, 'b'));
  EXPECT_EQ(cursorOf(screen), (CursorAt{80, 2}));
}

TEST(ScreenModelWrite, EveryCellWrittenIsLightGreyOnBlack) {
  ScreenModel screen(4, 2);
  // The length is given because the text starts with a 0 byte, which would otherwise end it at
  // once.
  screen.putText(std::string("\0\x07\xff", 3));
  for (int column = 1; column <= 3; ++column) {
    EXPECT_EQ(screen.cell(column, 1).attribute, kGreyOnBlack);
  }
  EXPECT_EQ(screen.cell(1, 1).byte, 0x00);
  EXPECT_EQ(screen.cell(2, 1).byte, 0x07);
  EXPECT_EQ(screen.cell(3, 1).byte, 0xFF);
}

TEST(ScreenModelWrite, ControlBytesAreStoredNotObeyed) {
  ScreenModel screen(80, 25);
  screen.putText("a\r\n\tb\b");
  EXPECT_EQ(rowText(screen, 1), "a\r\n\tb\b");
  // Six bytes take six cells, the backspace and the line feed included, so the cursor is in column
  // 7 of the same row.
  EXPECT_EQ(cursorOf(screen), (CursorAt{7, 1}));
}

TEST(ScreenModelLineEnd, AFullRowInTheMiddleLeavesOneEmptyRowAfterIt) {
  ScreenModel screen(80, 25);
  screen.placeCursor(1, 5, false);
  screen.putText(std::string(80, 'x'));
  // Away from the bottom the wrap happens with the 80th byte itself. The line end therefore starts
  // from row 6 and leaves it empty.
  EXPECT_EQ(cursorOf(screen), (CursorAt{1, 6}));
  screen.endLine();
  EXPECT_EQ(cursorOf(screen), (CursorAt{1, 7}));
  EXPECT_EQ(rowText(screen, 5), std::string(80, 'x'));
  EXPECT_EQ(rowText(screen, 6), "");
}

TEST(ScreenModelLineEnd, AFullLastRowScrollsOnlyAtTheLineEndAndThenTwice) {
  ScreenModel screen(80, 25);
  screen.placeCursor(1, 24, false);
  screen.putText("above");
  screen.placeCursor(1, 25, false);
  screen.takeChanges();

  screen.putText(std::string(80, 'x'));
  EXPECT_EQ(cursorOf(screen), (CursorAt{80, 25, true}));
  EXPECT_EQ(rowText(screen, 25), std::string(80, 'x'));
  EXPECT_EQ(rowText(screen, 24), "above");
  EXPECT_EQ(changeLines(screen.takeChanges()), Lines{"text 1,25 '" + std::string(80, 'x') + "'"})
      << "no scroll yet";

  // The line end first carries out the scroll that was pending, then its own. Everything moves up
  // two rows: "above" from 24 to 22, the full row from 25 to 23.
  screen.endLine();
  EXPECT_EQ(rowText(screen, 22), "above");
  EXPECT_EQ(rowText(screen, 23), std::string(80, 'x'));
  EXPECT_EQ(rowText(screen, 24), "");
  EXPECT_EQ(rowText(screen, 25), "");
  EXPECT_EQ(cursorOf(screen), (CursorAt{1, 25}));
  EXPECT_EQ(changeLines(screen.takeChanges()), (Lines{"scroll", "scroll"}));
}

TEST(ScreenModelLineEnd, OnTheLastRowScrollsOnce) {
  ScreenModel screen(10, 3);
  screen.putText("one");
  screen.endLine();
  screen.putText("two");
  screen.endLine();
  screen.putText("three");
  // Only this third line end is on the last row; the two before it just moved the cursor down.
  screen.endLine();
  EXPECT_EQ(rowText(screen, 1), "two");
  EXPECT_EQ(rowText(screen, 2), "three");
  EXPECT_EQ(rowText(screen, 3), "");
  EXPECT_EQ(cursorOf(screen), (CursorAt{1, 3}));
}

TEST(ScreenModelWrite, AWritePendingAtTheBottomRightScrollsBeforeItsNextByte) {
  ScreenModel screen(3, 2);
  screen.putText("abcdef");
  EXPECT_EQ(cursorOf(screen), (CursorAt{3, 2, true}));
  EXPECT_EQ(rowText(screen, 1), "abc");
  // The pending scroll comes first and moves "def" up to row 1, and only then is the g stored, in
  // column 1 of the new bottom row.
  screen.putByte('g');
  EXPECT_EQ(rowText(screen, 1), "def");
  EXPECT_EQ(rowText(screen, 2), "g");
  EXPECT_EQ(cursorOf(screen), (CursorAt{2, 2}));
}

TEST(ScreenModelWrite, AWriteRunningOffTheBottomScrollsAsItGoes) {
  ScreenModel screen(3, 2);
  // The text makes four rows on a screen of two, so it scrolls once before the g and once before
  // the j; "abc" and "def" are lost.
  screen.putText("abcdefghij");
  EXPECT_EQ(rowText(screen, 1), "ghi");
  EXPECT_EQ(rowText(screen, 2), "j");
  EXPECT_EQ(cursorOf(screen), (CursorAt{2, 2}));
}

// Scrolls that go round the screen several times, then a clear: each row keeps its place.
TEST(ScreenModelLineEnd, ManyScrollsKeepEveryRowInItsPlace) {
  ScreenModel screen(3, 3);
  for (int line = 1; line <= 10; ++line) {
    screen.putText(std::to_string(line));
    screen.endLine();
  }
  EXPECT_EQ(rowText(screen, 1), "9");
  EXPECT_EQ(rowText(screen, 2), "10");
  EXPECT_EQ(rowText(screen, 3), "");
  // From column 1 of row 3 the step goes to column 3 of row 2, a cell that "10" does not reach.
  screen.stepBackAndBlank();
  EXPECT_EQ(rowText(screen, 2), "10") << "only the last cell of row 2 was blanked";
  EXPECT_EQ(screen.cell(3, 2), (Cell{kBlank, kGreyOnBlack}));
  screen.clear();
  // Writes across all three rows after the clear, to show that they are in order again whatever
  // the earlier scrolls did.
  screen.putText("abcdefg");
  EXPECT_EQ(rowText(screen, 1), "abc");
  EXPECT_EQ(rowText(screen, 2), "def");
  EXPECT_EQ(rowText(screen, 3), "g");
}

// How the console writes (a text at a time) and how the line editor does (a byte at a time).
using Put = void (*)(ScreenModel&, std::string_view);

void putWhole(ScreenModel& screen, std::string_view bytes) { screen.putText(bytes); }

void putByteByByte(ScreenModel& screen, std::string_view bytes) {
  // The cast keeps a byte from 0x80 up as 128 to 255 where plain char is signed.
  for (const char byte : bytes) screen.putByte(static_cast<std::uint8_t>(byte));
}

struct ChangesCase {
  const char* name;
  // On a screen of 3 x 2; only the changes since the last take count.
  void (*steps)(ScreenModel&, Put put);
  Lines changes;
};

// Bytes written one after another on one row are one change; a wrap, a scroll, a placement of
// the cursor or a step back ends it, and so does a take.
TEST(ScreenModelChanges, RecordARunOfTextAsOneChange) {
  // A wrap away from the bottom is recorded as "advance" with the new cursor place, one at the
  // bottom as "scroll". So "abcdefg" on 3 x 2 gives the text abc, an advance to 1,2, the text def,
  // a scroll, and the text g on row 2 again.
  const std::vector<ChangesCase> cases = {
      {"a run that ends at the right edge, then a row advance",
       [](ScreenModel& screen, Put put) { put(screen, "abc"); },
       {"text 1,1 'abc'", "advance 1,2"}},
      {"a run broken by a wrap and by a scroll",
       [](ScreenModel& screen, Put put) { put(screen, "abcdefg"); },
       {"text 1,1 'abc'", "advance 1,2", "text 1,2 'def'", "scroll", "text 1,2 'g'"}},
      {"a run up to the bottom-right cell leaves the scroll pending",
       [](ScreenModel& screen, Put put) {
         screen.placeCursor(2, 2, false);
         put(screen, "ab");
       },
       {"cursor 2,2", "text 2,2 'ab'"}},
      {"a run after a pending wrap starts after the scroll",
       [](ScreenModel& screen, Put put) {
         screen.placeCursor(2, 2, false);
         put(screen, "ab");
         // Drops the placement and the first text but not the pending wrap, so the next list opens
         // with the scroll.
         screen.takeChanges();
         put(screen, "cd");
       },
       {"scroll", "text 1,2 'cd'"}},
      {"a step back and blank inside a run",
       [](ScreenModel& screen, Put put) {
         put(screen, "ab");
         // The blank is recorded as a text of its own in column 2, and the c after it starts
         // another one in the same cell.
         screen.stepBackAndBlank();
         put(screen, "c");
       },
       {"text 1,1 'ab'", "text 2,1 ' '", "text 2,1 'c'"}},
      {"a cursor placed where it stood still ends the run",
       [](ScreenModel& screen, Put put) {
         put(screen, "a");
         // The cursor is already at 2,1, yet the placement is recorded and splits the text in two.
         screen.placeCursor(2, 1, false);
         put(screen, "b");
       },
       {"text 1,1 'a'", "cursor 2,1", "text 2,1 'b'"}},
      {"a line end and a clear end it too",
       [](ScreenModel& screen, Put put) {
         put(screen, "a");
         screen.endLine();
         put(screen, "b");
         screen.clear();
         put(screen, "c");
       },
       {"text 1,1 'a'", "advance 1,2", "text 1,2 'b'", "clear", "text 1,1 'c'"}},
      {"a run across a take is two, the second from the take on",
       [](ScreenModel& screen, Put put) {
         put(screen, "a");
         screen.takeChanges();
         put(screen, "b");
       },
       {"text 2,1 'b'"}},
      {"texts written one after another make one run",
       [](ScreenModel& screen, Put put) {
         put(screen, "a");
         // An empty text adds no change and does not break the run around it.
         put(screen, "");
         put(screen, "b");
       },
       {"text 1,1 'ab'"}},
  };
  for (const ChangesCase& c : cases) {
    // Both ways of writing must give the same list, so a run may not depend on how its bytes were
    // split into calls.
    for (const Put put : {putWhole, putByteByByte}) {
      SCOPED_TRACE(std::string(c.name) + (put == putWhole ? ", put whole" : ", byte by byte"));
      ScreenModel screen(3, 2);
      c.steps(screen, put);
      EXPECT_EQ(changeLines(screen.takeChanges()), c.changes);
      // The take before this one has emptied the list, so a second one straight after it finds
      // nothing.
      EXPECT_TRUE(screen.takeChanges().empty());
    }
  }
}

// The bytes of the texts taken go with them: what the model keeps starts afresh, in the room
// handed back.
TEST(ScreenModelChanges, ATakeEmptiesTheByteStoreIntoTheTaker) {
  ScreenModel screen(80, 25);
  ScreenChanges taken;
  screen.putText("first");
  screen.takeChanges(taken);
  screen.putText(" second");
  // Read only after " second" was written, to show that the taken bytes are separate from those
  // the model is now collecting.
  EXPECT_EQ(changeLines(taken), Lines{"text 1,1 'first'"});
  screen.takeChanges(taken);
  ASSERT_EQ(taken.list().size(), 1u);
  // The new text starts at byte 0 of its store, not at 5 behind "first"; the list of one entry
  // shows that the reused object was emptied too.
  EXPECT_EQ(taken.list()[0].textStart, 0u);
  EXPECT_EQ(taken.textOf(taken.list()[0]), " second");
}

TEST(ScreenModelClear, BlanksEveryCellAndHomesTheCursor) {
  ScreenModel screen(3, 2);
  screen.putText("abcdef");
  screen.takeChanges();
  screen.clear();
  for (int row = 1; row <= 2; ++row) {
    for (int column = 1; column <= 3; ++column) {
      EXPECT_EQ(screen.cell(column, row), (Cell{kBlank, kGreyOnBlack}));
    }
  }
  EXPECT_EQ(cursorOf(screen), (CursorAt{1, 1}));
  // The whole clear is one change; neither the blanked cells nor the move to the corner is listed
  // separately.
  EXPECT_EQ(changeLines(screen.takeChanges()), Lines{"clear"});
}

struct StepBackCase {
  const char* name;
  CursorAt from;
  CursorAt to;
};

// In the top-left corner the cursor has nowhere to go, but the cell is still blanked and recorded.
// With a wrap pending the cursor already stands on the last byte, so the step only ends the
// pending state and blanks column 80.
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
    Lines texts;
    // Compares the text changes alone, since a step may record other changes beside them, but no
    // scroll is allowed among them.
    for (const std::string& line : changeLines(screen.takeChanges())) {
      EXPECT_NE(line, "scroll") << c.name;
      if (line.starts_with("text")) texts.push_back(line);
    }
    const std::string blanked =
        "text " + std::to_string(c.to.column) + "," + std::to_string(c.to.row) + " ' '";
    EXPECT_EQ(texts, Lines{blanked}) << c.name;
  }
}

TEST(ScreenModelPlaceCursor, KeepsTheCursorOnTheScreen) {
  ScreenModel screen(80, 25);
  // Each coordinate is brought to the nearest one on the screen by itself: column 0 becomes 1 and
  // row 99 becomes 25.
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
  // Each byte fills the only cell and leaves the wrap pending, so the next one scrolls it away and
  // the last one remains.
  screen.putText("abc");
  EXPECT_EQ(rowText(screen, 1), "c");
}

}  // namespace
}  // namespace cdmark
