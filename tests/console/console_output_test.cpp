/*
 * Runs a Console against fake services and compares two views of its output: the rows and cursor
 * of the screen model, and the frames the fake terminal records, where marks such as <hide> or
 * <25;1> stand for terminal commands. printText updates the model at once but holds its bytes
 * back, so a test that reads the frames first takes a further step, such as printNumber, endLine
 * or finish. The closing tests run without a terminal, where rows become log lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/screen_model.h"
#include "failure/pending_failure.h"
#include "failure/run_end.h"
#include "fakes/fake_console_services.h"
#include "support/screen_rows.h"

namespace cdmark {
namespace {

using testing::CursorAt;
using testing::cursorOf;
using testing::rowText;

class ConsoleOutputTest : public ::testing::Test {
 protected:
  // Pending failures are recorded through free functions, outside the console, so one left over
  // could make printNumber throw in a later test.
  ~ConsoleOutputTest() override { takePendingFailure(); }

  void placeAt(int column, int row) { console.restoreOutputPosition({column, row, false}); }
  std::size_t writeCount() const { return fake.terminal.writes.size(); }

  fakes::FakeConsoleServices fake;
  Console console{fake.services()};
};

struct ItemCase {
  const char* name;
  int column;
  int row;
  std::string text;
  std::vector<std::string> rows;  // the rows from `row` on, after the write
  CursorAt cursor;
};

TEST_F(ConsoleOutputTest, PrintTextPlacesEachItemAsAWhole) {
  const std::string twenty(20, 't');
  // An item that does not fit in the rest of the row, but fits in a full one, moves down whole.
  // Column 70 leaves 11 columns (70 to 80): 20 bytes move to row 2 and leave the cursor at 21,
  // while 90 bytes fit no row and split into 11 and 79. Exactly 11 bytes stay, and the cursor goes
  // on to column 1 of row 2.
  const std::vector<ItemCase> cases = {
      {"20 bytes from column 70 start a new line", 70, 1, twenty, {"", twenty}, {21, 2}},
      {"90 bytes from column 70 wrap after column 80",
       70,
       1,
       std::string(90, 'n'),
       {std::string(69, ' ') + std::string(11, 'n'), std::string(79, 'n')},
       {80, 2}},
      {"11 bytes from column 70 fill the row",
       70,
       1,
       std::string(11, 'e'),
       {std::string(69, ' ') + std::string(11, 'e'), ""},
       {1, 2}},
      {"an empty text writes nothing", 70, 1, "", {""}, {70, 1}},
      {"on the last row the line end scrolls", 70, 25, twenty, {twenty}, {21, 25}},
  };
  for (const ItemCase& c : cases) {
    fakes::FakeConsoleServices services;
    Console fresh(services.services());
    fresh.restoreOutputPosition({c.column, c.row, false});
    fresh.printText(c.text);
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(rowText(fresh.screen(), c.row + static_cast<int>(i)), c.rows[i]) << c.name;
    }
    EXPECT_EQ(cursorOf(fresh.screen()), c.cursor) << c.name;
  }
}

TEST_F(ConsoleOutputTest, AFullRowAndALineEndLeaveOneEmptyRow) {
  placeAt(1, 10);
  console.printText(std::string(80, 'x'));
  console.endLine();
  console.printText("next");
  EXPECT_EQ(rowText(console.screen(), 11), "");
  EXPECT_EQ(rowText(console.screen(), 12), "next");
}

// On the last row a filled line keeps its wrap pending instead of scrolling. The line end then
// performs that wrap and its own line feed, so the text climbs from row 25 to row 23.
TEST_F(ConsoleOutputTest, AFullLastRowScrollsOnlyAtTheLineEndAndThenTwice) {
  placeAt(1, 25);
  console.printText(std::string(80, 'x'));
  EXPECT_EQ(rowText(console.screen(), 25), std::string(80, 'x'));
  EXPECT_EQ(fake.terminal.allWritten().find("\r\n"), std::string::npos);
  console.endLine();
  EXPECT_EQ(rowText(console.screen(), 23), std::string(80, 'x'));
  EXPECT_EQ(fake.terminal.writes.back(),
            "<hide><grey><25;1>" + std::string(80, 'x') + "<25;1>\r\n\r\n<show>")
      << "the text goes out with the line end: two scrolls, placed anew after the last column";
}

TEST_F(ConsoleOutputTest, EveryItemIsOneWrite) {
  console.clearScreen();
  EXPECT_EQ(fake.terminal.writes, std::vector<std::string>{"<hide><grey><clear><1;1><show>"});
  console.printText("Checking For Existing Offline CD #");
  EXPECT_EQ(writeCount(), 1u) << "a text goes out with the next item";
  console.printNumber(12);
  EXPECT_EQ(writeCount(), 2u);
  EXPECT_EQ(fake.terminal.writes.back(), "<hide>Checking For Existing Offline CD # 12 <show>")
      << "one write for the line, the colours in force since the clear";
  console.endLine();
  EXPECT_EQ(writeCount(), 2u) << "a line end is owed to the next write";
  console.printText(std::string(200, 'w'));
  console.endLine();
  EXPECT_EQ(writeCount(), 3u) << "a long text wraps within its one write";
  // The frame opens with the line end owed since the number. The 200 bytes then fill rows 2 and 3
  // with 80 each and leave 40 on row 4, with the cursor placed explicitly after each full row.
  EXPECT_EQ(fake.terminal.writes.back(), "<hide>\r\n" + std::string(80, 'w') + "<3;1>" +
                                             std::string(80, 'w') + "<4;1>" + std::string(40, 'w') +
                                             "\r\n<show>")
      << "line ends from a known place are a carriage return and a line feed";
  console.printText("");
  console.flushKeyboard();
  EXPECT_EQ(writeCount(), 3u) << "an empty text changes nothing";
}

TEST_F(ConsoleOutputTest, TextCannotSendControlCodesToTheTerminal) {
  console.printText(
      "\x1b[2J\x1b]0;owned\a\r\n\x9b"
      "31m");
  console.printNumber(1);
  const std::string& written = fake.terminal.writes.at(0);
  // Bytes are read as unsigned, since a signed char from 0x80 up is negative and would count as
  // below 0x20.
  for (unsigned char byte : written) {
    EXPECT_FALSE(byte < 0x20 || byte == 0x7F) << "control byte " << int{byte} << " sent";
  }
  EXPECT_NE(written.find("\xE2\x86\x90[2J"), std::string::npos) << "ESC shows as its arrow";
  // The model keeps the raw bytes; they are replaced by glyphs on the way to the terminal.
  EXPECT_EQ(rowText(console.screen(), 1),
            "\x1b[2J\x1b]0;owned\a\r\n\x9b"
            "31m 1");
}

struct NumberCase {
  std::int16_t number;
  std::string form;
};

// The first place holds a minus or a blank, and a blank follows the digits, so 1234 takes six
// cells and leaves the cursor at column 7.
TEST_F(ConsoleOutputTest, PrintNumberWritesTheSignTheDigitsAndABlank) {
  const std::vector<NumberCase> cases = {
      {1234, " 1234 "},   {0, " 0 "},          {-5, "-5 "},
      {32767, " 32767 "}, {-32768, "-32768 "}, {9999, " 9999 "},
  };
  for (const NumberCase& c : cases) {
    fakes::FakeConsoleServices services;
    Console fresh(services.services());
    fresh.printNumber(c.number);
    // Read cell by cell, because rowText would drop the closing blank.
    std::string shown;
    for (int column = 1; column <= static_cast<int>(c.form.size()); ++column) {
      shown.push_back(static_cast<char>(fresh.screen().cell(column, 1).byte));
    }
    EXPECT_EQ(shown, c.form) << c.number;
    EXPECT_EQ(fresh.screen().cursorColumn(), static_cast<int>(c.form.size()) + 1) << c.number;
  }
}

// Column 76 leaves five columns, and 1234 needs six with its two blanks, so the number moves down
// whole.
TEST_F(ConsoleOutputTest, PrintNumberIsOneItemForTheWholeItemRule) {
  placeAt(76, 1);
  console.printNumber(1234);
  EXPECT_EQ(rowText(console.screen(), 1), "");
  EXPECT_EQ(rowText(console.screen(), 2), " 1234");
}

TEST_F(ConsoleOutputTest, PrintNumberReportsAPendingFailureBeforeWriting) {
  recordPendingFailure(FailureCode::numberOutOfRange);
  try {
    console.printNumber(5);
    FAIL() << "no failure raised";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code, FailureCode::numberOutOfRange);
    EXPECT_EQ(failure.location, FailureLocation::pendingAtPrintNumber);
  }
  EXPECT_TRUE(fake.terminal.writes.empty());
  EXPECT_EQ(takePendingFailure(), std::nullopt) << "reported, so no longer pending";
}

TEST_F(ConsoleOutputTest, PrintTextLeavesAPendingFailurePending) {
  recordPendingFailure(FailureCode::numberOutOfRange);
  console.printText("a");
  EXPECT_EQ(takePendingFailure(), FailureCode::numberOutOfRange);
}

// Unlike printText, this write splits where the row ends, 11 bytes and then 9, and goes out at
// once. The break flag is neither acted on nor cleared.
TEST_F(ConsoleOutputTest, WriteUncheckedIgnoresTheBreakAndTheWholeItemRule) {
  fake.breakFlag.set = true;
  placeAt(70, 1);
  console.writeUnchecked(std::string(20, 'r'));
  EXPECT_EQ(rowText(console.screen(), 1), std::string(69, ' ') + std::string(11, 'r'));
  EXPECT_EQ(rowText(console.screen(), 2), std::string(9, 'r'));
  EXPECT_TRUE(fake.breakFlag.set);
  EXPECT_EQ(writeCount(), 1u) << "the cursor placed beforehand goes out with the text";
}

// Five bytes from column 76 end in column 80 of the last row with the wrap still pending. The flag
// has to be saved with column and row, since the position alone does not tell a filled last column
// from a cursor merely standing there.
TEST_F(ConsoleOutputTest, OutputPositionComesBackWithItsPendingWrap) {
  placeAt(76, 25);
  console.printText("12345");
  const OutputPosition saved = console.outputPosition();
  EXPECT_EQ(saved.column, 80);
  EXPECT_EQ(saved.row, 25);
  EXPECT_TRUE(saved.wrapPending);
  console.writeUnchecked("        1 file(s) copied.");
  console.restoreOutputPosition(saved);
  EXPECT_EQ(cursorOf(console.screen()), (CursorAt{80, 25, true}));
  console.finish();
  // The cursor stands in a line: the line is ended for whatever comes after the program.
  EXPECT_EQ(fake.terminal.writes.back(), "<sgr0><25;80><show>\r\n");
}

TEST_F(ConsoleOutputTest, ShowsTheCursorAtTheOutputBeforeACommandRuns) {
  console.printText("Backing up");
  console.showCursorAtOutput();
  EXPECT_EQ(fake.terminal.writes.back(), "<1;11><show>");
}

TEST_F(ConsoleOutputTest, ResetForReportLetsTheToneFinish) {
  console.resetForReport();
  EXPECT_EQ(fake.speaker.finishes, 1);
}

TEST_F(ConsoleOutputTest, FinishLetsTheToneFinishAndShowsTheCursor) {
  console.printText("Error 53");
  console.finish();
  EXPECT_EQ(fake.speaker.finishes, 1);
  EXPECT_EQ(fake.terminal.writes.back(), "<sgr0><1;9><show>\r\n");
  EXPECT_TRUE(fake.terminal.logLines.empty());
}

// Thirteen bytes from column 120 end exactly in column 132, so a row width fixed at 80 would fail
// here.
TEST_F(ConsoleOutputTest, ScreenSizeIsTheTerminalsAtStart) {
  fakes::FakeConsoleServices services({132, 43});
  Console wide(services.services());
  EXPECT_EQ(wide.screen().columns(), 132);
  EXPECT_EQ(wide.screen().rows(), 43);
  wide.restoreOutputPosition({120, 1, false});
  wide.printText(std::string(13, 'w'));
  EXPECT_EQ(rowText(wide.screen(), 1), std::string(119, ' ') + std::string(13, 'w'))
      << "fits in 132 columns";
}

// The false gives a fake without a terminal. The clear adds no log line, the number's closing
// blank is dropped, and finish logs the last row although no line end followed it.
TEST(ConsoleWithoutTerminal, LogsEachRowAsAPlainLine) {
  fakes::FakeConsoleServices fake({80, 25}, false);
  Console console(fake.services());
  console.clearScreen();
  console.printText("Checking For Existing Offline CD #");
  console.printNumber(7);
  console.endLine();
  console.printText("Error");
  console.finish();
  EXPECT_TRUE(fake.terminal.writes.empty());
  EXPECT_EQ(fake.terminal.logLines,
            (std::vector<std::string>{"Checking For Existing Offline CD # 7", "Error"}));
}

TEST(ConsoleWithoutTerminal, AQuestionShowsItsPromptAndReadsAnEmptyAnswer) {
  fakes::FakeConsoleServices fake({80, 25}, false);
  Console console(fake.services());
  EXPECT_EQ(console.promptInput("Continue [Y/N]"), "");
  EXPECT_EQ(fake.terminal.logLines, std::vector<std::string>{"Continue [Y/N]?"});
  EXPECT_EQ(cursorOf(console.screen()), (CursorAt{1, 2}));
  EXPECT_TRUE(fake.keys.waits.empty()) << "no keyboard is read";
}

}  // namespace
}  // namespace cdmark
