// The screen mirrored onto a console of cells (the Windows console): what reaches the cells for
// each operation of the model, recorded by a fake console.

#include "console/cell_display.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "console/display_steps.h"
#include "console/screen_model.h"
#include "host/console_cells.h"

namespace cdmark {
namespace {

using testing::endLineShown;
using testing::nothingBefore;
using testing::printShown;
using testing::showChanges;

// Every call as one line: "write 3,2 abc", "scroll", "cursor 4,2", "hide", "show", "clear".
class RecordingCells : public host::ConsoleCells {
 public:
  std::vector<std::string> calls;

  void clear() override { calls.push_back("clear"); }
  void writeGlyphs(int column, int row, std::u16string_view glyphs) override {
    std::string text;
    for (const char16_t glyph : glyphs) {
      text += glyph < 0x80 ? std::string(1, static_cast<char>(glyph))
                           : "<U+" + std::to_string(static_cast<unsigned>(glyph)) + ">";
    }
    calls.push_back("write " + std::to_string(column) + "," + std::to_string(row) + " " + text);
  }
  void scrollUp() override { calls.push_back("scroll"); }
  void placeCursor(int column, int row) override {
    calls.push_back("cursor " + std::to_string(column) + "," + std::to_string(row));
  }
  void setCursorVisible(bool visible) override { calls.push_back(visible ? "show" : "hide"); }
};

// The time as the tests' consoles see it: still, unless a test moves it.
struct FakeNow {
  CellDisplay::Clock::time_point now{};
  std::function<CellDisplay::Clock::time_point()> clock() {
    return [this] { return now; };
  }
};

// A console whose every write takes the time onWrite lets pass.
class SlowCells : public RecordingCells {
 public:
  std::function<void()> onWrite;
  void writeGlyphs(int column, int row, std::u16string_view glyphs) override {
    RecordingCells::writeGlyphs(column, row, glyphs);
    if (onWrite) onWrite();
  }
};

class CellDisplayTest : public ::testing::Test {
 protected:
  ScreenModel screen{5, 3};
  RecordingCells cells;
  FakeNow time;
  CellDisplay display{cells, time.clock()};
};

TEST_F(CellDisplayTest, AnItemIsOneWriteWithTheCursorHiddenAndShownAfterIt) {
  printShown(screen, display, "abc");
  EXPECT_EQ(cells.calls, (std::vector<std::string>{"hide", "write 1,1 abc", "cursor 4,1", "show"}));
}

TEST_F(CellDisplayTest, AWrappedItemIsOneWritePerRow) {
  printShown(screen, display, "abcdefg");
  EXPECT_EQ(cells.calls, (std::vector<std::string>{"hide", "write 1,1 abcde", "write 1,2 fg",
                                                   "cursor 3,2", "show"}));
}

TEST_F(CellDisplayTest, ControlBytesAndTheUpperHalfAreTheirGlyphs) {
  printShown(screen, display, std::string("\x01\x7F\xB0\x00", 4));
  // U+263A, U+2302, U+2591, and a blank for the byte 0.
  EXPECT_EQ(cells.calls[1], "write 1,1 <U+9786><U+8962><U+9617> ");
}

TEST_F(CellDisplayTest, AScrollOnTheLastRowScrollsTheConsoleWindow) {
  screen.endLine();
  screen.endLine();
  showChanges(screen, display);
  cells.calls.clear();
  screen.endLine();
  printShown(screen, display, "x");
  EXPECT_EQ(cells.calls,
            (std::vector<std::string>{"scroll", "hide", "write 1,3 x", "cursor 2,3", "show"}));
}

TEST_F(CellDisplayTest, AClearBlanksTheConsoleAndPutsTheCursorHome) {
  printShown(screen, display, "ab");
  cells.calls.clear();
  screen.clear();
  showChanges(screen, display);
  EXPECT_EQ(cells.calls, (std::vector<std::string>{"clear", "cursor 1,1"}));
}

TEST_F(CellDisplayTest, ALineEndOnlyMovesTheCursor) {
  printShown(screen, display, "ab");
  cells.calls.clear();
  screen.endLine();
  showChanges(screen, display);
  EXPECT_EQ(cells.calls, (std::vector<std::string>{"cursor 1,2"}));
}

struct RunCase {
  const char* name;
  // On a screen of 5 x 3: what went before (shown, its calls forgotten), then the operation.
  void (*before)(ScreenModel&);
  void (*operation)(ScreenModel&);
  std::vector<std::string> calls;
};

// What one operation that writes texts brings to the console's cells.
TEST(CellDisplayRuns, WriteEachRunOfNeighbouringCellsInOneCall) {
  const std::vector<RunCase> cases = {
      {"a run that ends at the right edge",
       nothingBefore,
       [](ScreenModel& screen) { screen.putText("abcde"); },
       {"hide", "write 1,1 abcde", "cursor 1,2", "show"}},
      {"a run after a pending wrap, once the window scrolled",
       [](ScreenModel& screen) {
         screen.placeCursor(4, 3, false);
         screen.putText("!?");
       },
       [](ScreenModel& screen) { screen.putText("xy"); },
       {"scroll", "hide", "write 1,3 xy", "cursor 3,3", "show"}},
      {"a step back and blank inside a run",
       nothingBefore,
       [](ScreenModel& screen) {
         screen.putText("abc");
         screen.stepBackAndBlank();
         screen.putText("d");
       },
       {"hide", "write 1,1 abc", "write 3,1  ", "write 3,1 d", "cursor 4,1", "show"}},
      {"a text that goes on where the cursor was put back joins the run",
       nothingBefore,
       [](ScreenModel& screen) {
         screen.putText("ab");
         screen.placeCursor(3, 1, false);
         screen.putText("c");
       },
       {"hide", "write 1,1 abc", "cursor 4,1", "show"}},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenModel screen{5, 3};
    RecordingCells cells;
    FakeNow time;
    CellDisplay display{cells, time.clock()};
    c.before(screen);
    display.show(screen, screen.takeChanges());
    cells.calls.clear();
    c.operation(screen);
    display.show(screen, screen.takeChanges());
    EXPECT_EQ(cells.calls, c.calls);
  }
}

TEST_F(CellDisplayTest, ARunAcrossTwoOperationsIsTwoWrites) {
  printShown(screen, display, "ab");
  printShown(screen, display, "cd");
  EXPECT_EQ(cells.calls, (std::vector<std::string>{"hide", "write 1,1 ab", "cursor 3,1", "show",
                                                   "hide", "write 3,1 cd", "cursor 5,1", "show"}));
}

// A console slow to draw (each write takes 2 ms): it rests three times as long before the next
// drawing, and what changed meanwhile is drawn then as one frame.
class SlowConsoleCellDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cells.onWrite = [this] { time.now += std::chrono::milliseconds(2); };
    screen.clear();
    showChanges(screen, display);
    cells.calls.clear();
  }
  void endLineShown() {
    screen.endLine();
    showChanges(screen, display);
  }

  ScreenModel screen{5, 3};
  SlowCells cells;
  FakeNow time;
  CellDisplay display{cells, time.clock()};
};

TEST_F(SlowConsoleCellDisplayTest, WhileItRestsChangesAreNotedAndThenDrawnAsOneFrame) {
  printShown(screen, display, "a");  // 2 ms: a rest until 6 ms later
  EXPECT_EQ(cells.calls, (std::vector<std::string>{"hide", "write 1,1 a", "cursor 2,1", "show"}));
  cells.calls.clear();
  for (const char* line : {"b", "c", "d", "e"}) {
    endLineShown();
    printShown(screen, display, line);
  }
  EXPECT_TRUE(cells.calls.empty()) << "resting";
  time.now += std::chrono::milliseconds(7);
  endLineShown();
  EXPECT_EQ(cells.calls,
            (std::vector<std::string>{"hide", "scroll", "scroll", "scroll", "write 1,1 d",
                                      "write 1,2 e", "cursor 1,3", "show"}))
      << "three scrolls for the five, then the rows as they are now";
}

TEST_F(SlowConsoleCellDisplayTest, AClearWhileItRestsIsOneClearAndOnlyTheCellsNotBlank) {
  printShown(screen, display, "a");
  cells.calls.clear();
  endLineShown();
  printShown(screen, display, "lost");
  screen.clear();
  showChanges(screen, display);
  printShown(screen, display, "x y");
  display.flush(screen);
  EXPECT_EQ(cells.calls, (std::vector<std::string>{"hide", "clear", "write 1,1 x", "write 3,1 y",
                                                   "cursor 4,1", "show"}))
      << "the console waits next: drawn at once, rest or not";
}

TEST_F(SlowConsoleCellDisplayTest, TheEndDrawsWhatWasNoted) {
  printShown(screen, display, "a");
  printShown(screen, display, "bc");
  cells.calls.clear();
  display.finish(screen);
  EXPECT_EQ(cells.calls, (std::vector<std::string>{"hide", "write 2,1 bc", "cursor 4,1", "show"}));
}

// A resize paints the whole model again from its cells, cut to the window's new size: nothing
// wraps, blanks at a row's end cost no write, and the cursor is where the model's stands.
TEST_F(CellDisplayTest, ARepaintWritesTheModelCutToTheWindowsSize) {
  printShown(screen, display, "abcdefgh");
  endLineShown(screen, display);
  printShown(screen, display, "xy");
  cells.calls.clear();
  display.repaint(screen, {3, 2});
  EXPECT_EQ(cells.calls, (std::vector<std::string>{"hide", "clear", "write 1,1 abc",
                                                   "write 1,2 fgh", "cursor 3,3", "show"}));
  cells.calls.clear();
  display.repaint(screen, {80, 25});
  EXPECT_EQ(cells.calls,
            (std::vector<std::string>{"hide", "clear", "write 1,1 abcde", "write 1,2 fgh",
                                      "write 1,3 xy", "cursor 3,3", "show"}));
}

TEST_F(CellDisplayTest, ARepaintAfterAnotherProgramClearsNothingAndLeavesItsCells) {
  printShown(screen, display, "abc");
  display.showCursor(screen);  // another program writes in the window
  printShown(screen, display, "de");
  cells.calls.clear();
  display.repaint(screen, {5, 3});
  EXPECT_EQ(cells.calls, (std::vector<std::string>{"hide", "write 4,1 de", "cursor 1,2", "show"}));
}

TEST_F(CellDisplayTest, ARepaintOfABlankScreenOnlyClears) {
  display.repaint(screen, {5, 3});
  EXPECT_EQ(cells.calls, (std::vector<std::string>{"hide", "clear", "cursor 1,1", "show"}));
}

}  // namespace
}  // namespace cdmark
