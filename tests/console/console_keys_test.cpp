/*
 * Plays a person at the keyboard to test how the console reads keys, asks its question and ends
 * the run on a break. Keys are queued before the call or added by the onWait hook while the
 * console waits; the results are read back from the screen model and the recorded terminal writes.
 * A break seen at a printed item, a found key or the question clears the flag, throws away the
 * keys left and throws ProgramEnd.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "console/console.h"
#include "failure/run_end.h"
#include "fakes/fake_console_services.h"
#include "support/screen_rows.h"

namespace cdmark {
namespace {

using testing::CursorAt;
using testing::cursorOf;
using testing::rowText;

class ConsoleKeysTest : public ::testing::Test {
 protected:
  // Each time the console waits for a key and none is there, the next chunk arrives.
  void typeWhileWaiting(std::vector<std::string> chunks) {
    // The chunks are kept in a member because the hook runs after this function has returned. An
    // empty chunk is a wait that ends without a key.
    laterChunks_.assign(chunks.begin(), chunks.end());
    fake.keys.onWait = [this] {
      if (laterChunks_.empty()) {
        ADD_FAILURE() << "the console waited for more keys than the test types";
        fake.breakFlag.set = true;  // ends the wait
        return;
      }
      fake.keys.type(laterChunks_.front());
      laterChunks_.pop_front();
    };
  }

  fakes::FakeConsoleServices fake;
  Console console{fake.services()};

 private:
  std::deque<std::string> laterChunks_;
};

// A keyboard that goes away

TEST_F(ConsoleKeysTest, KeyboardGoneAtTheQuestionGivesTheEmptyAnswer) {
  // The y is shown but not returned: when the keyboard goes, the answer is the same as for Enter
  // alone, and the line is still ended.
  fake.keys.type("y");
  fake.keys.gone = true;
  EXPECT_EQ(console.promptInput("Continue [Y/N]"), "");
  EXPECT_EQ(rowText(console.screen(), 1), "Continue [Y/N]? y");
  EXPECT_EQ(cursorOf(console.screen()), (CursorAt{1, 2}));
}

// A resize or a continue after a stop, while the question waits: the screen is painted again.
TEST_F(ConsoleKeysTest, RepaintAskedForAtTheQuestionPaintsTheWholeScreen) {
  console.printText("Offline CD # 7 Already Exists!");
  console.endLine();
  bool asked = false;
  fake.keys.onWait = [&] {
    // The first wait asks for the repaint and the second types the answer; without this switch the
    // hook would ask forever and the question never end.
    if (!asked) {
      asked = true;
      fake.terminal.writes.clear();
      fake.terminal.repaintRequest = host::ScreenSize{20, 25};
      return;
    }
    fake.keys.type("n\r");
  };
  EXPECT_EQ(console.promptInput("Continue [Y/N]"), "n");
  // The request is for 20 columns, so row 1 is cut after 20 characters. The prompt with its
  // question mark and blank takes 16, which puts the cursor in column 17.
  EXPECT_EQ(fake.terminal.writes.front(),
            "<hide><grey><clear><1;1>Offline CD # 7 Alrea<2;1>Continue [Y/N]?<2;17><show>");
}

// Ctrl+Break

TEST_F(ConsoleKeysTest, BreakBeforePrintTextEndsTheRunAndWritesNothing) {
  fake.keys.type("typed ahead");
  fake.breakFlag.set = true;
  EXPECT_THROW(console.printText("Processing File Area #"), ProgramEnd);
  EXPECT_TRUE(fake.terminal.writes.empty());
  EXPECT_EQ(rowText(console.screen(), 1), "");
  EXPECT_FALSE(fake.breakFlag.set) << "the flag is cleared";
  EXPECT_TRUE(fake.keys.pending.empty()) << "the keys typed ahead are thrown away";
  EXPECT_EQ(fake.keys.discards, 1);
}

TEST_F(ConsoleKeysTest, BreakBeforePrintNumberEndsTheRunAndWritesNothing) {
  fake.breakFlag.set = true;
  EXPECT_THROW(console.printNumber(3), ProgramEnd);
  EXPECT_TRUE(fake.terminal.writes.empty());
}

TEST_F(ConsoleKeysTest, BreakBeforePrintNumberSendsTheTextPlacedBeforeIt) {
  console.printText("Processing File Area #");
  EXPECT_TRUE(fake.terminal.writes.empty()) << "a text waits for the next item";
  fake.breakFlag.set = true;
  // The 3 is not printed, but the text held back for it must still reach the terminal before the
  // run ends.
  EXPECT_THROW(console.printNumber(3), ProgramEnd);
  EXPECT_EQ(fake.terminal.allWritten(), "<hide><grey><1;1>Processing File Area #<show>");
  EXPECT_EQ(rowText(console.screen(), 1), "Processing File Area #");
}

TEST_F(ConsoleKeysTest, LineEndsAndClearsDoNotLookAtTheFlag) {
  fake.breakFlag.set = true;
  console.clearScreen();
  console.endLine();
  EXPECT_EQ(rowText(console.screen(), 1), "");
  EXPECT_EQ(console.screen().cursorRow(), 2);
  EXPECT_TRUE(fake.breakFlag.set);
  EXPECT_THROW(console.printText("x"), ProgramEnd) << "the next item finds it";
}

TEST_F(ConsoleKeysTest, ReadKeyNoWaitFindingNoKeyDoesNotLookAtTheFlag) {
  fake.breakFlag.set = true;
  EXPECT_EQ(console.readKeyNoWait(), "");
  EXPECT_TRUE(fake.breakFlag.set);
}

TEST_F(ConsoleKeysTest, ReadKeyNoWaitFindingAKeyActsOnTheFlag) {
  fake.keys.type("abc");
  fake.breakFlag.set = true;
  // No key is returned: the flag is looked at once a key is found, and all three are thrown away.
  EXPECT_THROW(console.readKeyNoWait(), ProgramEnd);
  EXPECT_TRUE(fake.keys.pending.empty());
  EXPECT_FALSE(fake.breakFlag.set);
}

TEST_F(ConsoleKeysTest, BreakWhileTheQuestionWaitsEndsTheRunAtOnce) {
  fake.keys.onWait = [this] { fake.breakFlag.set = true; };
  EXPECT_THROW(console.promptInput("Continue [Y/N]"), ProgramEnd);
  EXPECT_EQ(rowText(console.screen(), 1), "Continue [Y/N]?");
  EXPECT_EQ(cursorOf(console.screen()), (CursorAt{17, 1})) << "no line end";
  EXPECT_FALSE(fake.breakFlag.set);
}

TEST_F(ConsoleKeysTest, BreakAfterKeysTypedAtTheQuestionDropsTheRest) {
  int waits = 0;
  fake.keys.onWait = [&] {
    if (++waits == 1) {
      fake.keys.type("ye");
    } else {
      fake.breakFlag.set = true;
      // The flag and the last keys arrive in the same wait. The flag is looked at first, so the s
      // never reaches the screen.
      fake.keys.type("s\r");
    }
  };
  EXPECT_THROW(console.promptInput("Continue [Y/N]"), ProgramEnd);
  EXPECT_EQ(rowText(console.screen(), 1), "Continue [Y/N]? ye");
  EXPECT_TRUE(fake.keys.pending.empty());
}

TEST_F(ConsoleKeysTest, BreakWinsOverKeysTypedAhead) {
  fake.keys.type("y\r");
  fake.breakFlag.set = true;
  EXPECT_THROW(console.promptInput("Continue [Y/N]"), ProgramEnd);
  EXPECT_EQ(rowText(console.screen(), 1), "Continue [Y/N]?") << "the prompt itself is written";
}

// Keys without waiting

TEST_F(ConsoleKeysTest, ReadKeyNoWaitGivesOneKeyAtATime) {
  // Four keys in seven bytes: y, the sequence for Up, é in UTF-8 and a lone Esc. Up becomes a zero
  // byte and 0x48, and é becomes 0x82, its place in code page 437. The length 2 below is needed
  // because a C string would end at the zero byte.
  fake.keys.type("y\x1b[A\xC3\xA9\x1b");
  EXPECT_EQ(console.readKeyNoWait(), "y");
  EXPECT_EQ(console.readKeyNoWait(), std::string("\0\x48", 2));
  EXPECT_EQ(console.readKeyNoWait(), "\x82");
  EXPECT_EQ(console.readKeyNoWait(), "\x1b");
  EXPECT_EQ(console.readKeyNoWait(), "");
}

TEST_F(ConsoleKeysTest, ReadKeyNoWaitDoesNotWait) {
  EXPECT_EQ(console.readKeyNoWait(), "");
  EXPECT_EQ(fake.keys.waits, std::vector<std::chrono::milliseconds>{std::chrono::milliseconds{0}});
}

TEST_F(ConsoleKeysTest, FlushKeyboardEmptiesTheBuffer) {
  fake.keys.type("abcde");
  console.flushKeyboard();
  EXPECT_TRUE(fake.keys.pending.empty());
  EXPECT_EQ(console.readKeyNoWait(), "");
}

TEST_F(ConsoleKeysTest, FlushKeyboardWithNothingTypedReturnsAtOnce) {
  console.flushKeyboard();
  EXPECT_EQ(fake.keys.waits.size(), 1u);
}

// The question

struct AnswerCase {
  std::string typed;
  std::string answer;
};

TEST_F(ConsoleKeysTest, PromptInputGivesTheFirstFieldOfTheLine) {
  // Leading blanks and quotes are dropped, a comma ends the field, backspace removes a character
  // and Esc the whole line. In the last case Left does nothing at the start; the second one moves
  // back onto the x, and y overwrites it.
  const std::vector<AnswerCase> cases = {
      {"y\r", "y"},
      {"yes\r", "yes"},
      {"Y\r", "Y"},
      {"  y\r", "y"},
      {"\r", ""},
      {",y\r", ""},
      {"\"y\"\r", "y"},
      {"y,n\r", "y"},
      {"n\bY\r", "Y"},
      {"no\x1b"
       "y\r",
       "y"},
      {"\x1b[Dx\x1b[Dy\r", "y"},
  };
  for (const AnswerCase& c : cases) {
    fakes::FakeConsoleServices services;
    Console fresh(services.services());
    services.keys.type(c.typed);
    EXPECT_EQ(fresh.promptInput("Continue [Y/N]"), c.answer) << "typed [" << c.typed << "]";
  }
}

TEST_F(ConsoleKeysTest, PromptInputShowsThePromptTheAnswerAndEndsTheLine) {
  fake.keys.type("yes\r");
  console.promptInput("Continue [Y/N]");
  EXPECT_EQ(rowText(console.screen(), 1), "Continue [Y/N]? yes");
  EXPECT_EQ(cursorOf(console.screen()), (CursorAt{1, 2}));
}

TEST_F(ConsoleKeysTest, PromptInputWaitsForKeysTypedLater) {
  // The empty chunk must not end the question or count as a key.
  typeWhileWaiting({"y", "", "\r"});
  EXPECT_EQ(console.promptInput("Continue [Y/N]"), "y");
  for (std::chrono::milliseconds wait : fake.keys.waits) {
    EXPECT_LE(wait.count(), 50) << "the break flag is looked at between short waits";
  }
}

TEST_F(ConsoleKeysTest, KeysTypedBeforeTheQuestionAreItsFirstKeys) {
  fake.keys.type("y");
  typeWhileWaiting({"es\r"});
  EXPECT_EQ(console.promptInput("Continue [Y/N]"), "yes");
  EXPECT_EQ(rowText(console.screen(), 1), "Continue [Y/N]? yes");
}

TEST_F(ConsoleKeysTest, PromptInputTakesALoneEscAfterAPause) {
  // Esc can also begin an arrow key's sequence, so at the end of a chunk it is undecided. The
  // empty wait settles it as a lone Esc, which erases "no".
  typeWhileWaiting({"no\x1b", "", "y\r"});
  EXPECT_EQ(console.promptInput("Continue [Y/N]"), "y");
  EXPECT_EQ(rowText(console.screen(), 1), "Continue [Y/N]? y");
}

TEST_F(ConsoleKeysTest, CtrlCIsByte3OfTheAnswer) {
  fake.keys.type("\x03\r");
  EXPECT_EQ(console.promptInput("Continue [Y/N]"), "\x03");
  // Column 17 is the first cell after the 16-character prompt. Ctrl+C is stored there as data and
  // does not end the run.
  EXPECT_EQ(console.screen().cell(17, 1).byte, 0x03);
  EXPECT_NE(fake.terminal.allWritten().find("\xE2\x99\xA5"), std::string::npos)
      << "shown as its heart glyph";
}

TEST_F(ConsoleKeysTest, PromptInputKeepsAt255Bytes) {
  // The last 45 keys are dropped, and Enter still ends the question.
  fake.keys.type(std::string(300, 'a') + "\r");
  EXPECT_EQ(console.promptInput("Continue [Y/N]"), std::string(255, 'a'));
}

TEST_F(ConsoleKeysTest, PromptInputIgnoresTheWholeItemRuleAndWritesOncePerKey) {
  // From column 70 the 80-column row has room for 11 characters, so the prompt is split after
  // "Continue [Y" and goes on in row 4.
  console.restoreOutputPosition({70, 3, false});
  const std::size_t before = fake.terminal.writes.size();
  fake.keys.type("ab\r");
  console.promptInput("Continue [Y/N]");
  EXPECT_EQ(rowText(console.screen(), 3), std::string(69, ' ') + "Continue [Y");
  EXPECT_EQ(rowText(console.screen(), 4), "/N]? ab");
  EXPECT_EQ(fake.terminal.writes.size() - before, 3u)
      << "the prompt and two keys; the line end goes out with the next write";
}

TEST_F(ConsoleKeysTest, PromptInputShowsTheCursorWhileTyping) {
  fake.keys.type("y\r");
  console.promptInput("Continue [Y/N]");
  const std::vector<std::string>& writes = fake.terminal.writes;
  ASSERT_GE(writes.size(), 2u);
  EXPECT_EQ(writes[0], "<hide><grey><1;1>Continue [Y/N]? <show>");
  EXPECT_EQ(writes[1], "<hide>y<show>")
      << "the terminal's cursor is already there and the colours are in force";
}

}  // namespace
}  // namespace cdmark
