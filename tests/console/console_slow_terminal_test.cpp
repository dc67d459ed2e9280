// The console on a terminal that reads slowly or refuses the screen: it waits for the terminal
// only before a question, before another program has it and at the end, and a question on a
// terminal that refused its screen is answered with the empty answer.

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "failure/exit_status.h"
#include "failure/run_end.h"
#include "fakes/fake_console_services.h"
#include "support/screen_rows.h"

namespace cdmark {
namespace {

using testing::rowText;

class ConsoleSlowTerminalTest : public ::testing::Test {
 protected:
  // The terminal takes what it was given after `waits` waits for it.
  void catchUpAfter(int waits) {
    fake.terminal.isBehind = true;
    fake.terminal.onWaitUntilTaken = [this, waits] {
      if (fake.terminal.waitsUntilTaken >= waits) fake.terminal.isBehind = false;
    };
  }

  fakes::FakeConsoleServices fake;
  Console console{fake.services()};
};

TEST_F(ConsoleSlowTerminalTest, ItemsAndBeepsNeverWaitForTheTerminal) {
  fake.terminal.isBehind = true;
  for (int area = 1; area <= 100; ++area) {
    console.printText("Processing File Area #");
    console.printNumber(static_cast<std::int16_t>(area));
    console.endLine();
  }
  console.beep(2);
  EXPECT_EQ(fake.terminal.waitsUntilTaken, 0);
  EXPECT_EQ(fake.speaker.tones.size(), 2u);
  EXPECT_EQ(fake.clock.waits, 16) << "the tones keep their pace";
}

TEST_F(ConsoleSlowTerminalTest, TheQuestionWaitsUntilTheTerminalHasTakenIt) {
  catchUpAfter(3);
  int waitsBeforeTheFirstKey = -1;
  fake.keys.onWait = [&] {
    if (waitsBeforeTheFirstKey < 0) waitsBeforeTheFirstKey = fake.terminal.waitsUntilTaken;
    fake.keys.type("y\r");
  };
  EXPECT_EQ(console.promptInput("Continue [Y/N]"), "y");
  EXPECT_EQ(waitsBeforeTheFirstKey, 3);
}

TEST_F(ConsoleSlowTerminalTest, ABreakWhileTheQuestionWaitsForTheTerminalEndsTheRun) {
  fake.terminal.isBehind = true;
  fake.terminal.onWaitUntilTaken = [this] { fake.breakFlag.set = true; };
  try {
    console.promptInput("Continue [Y/N]");
    FAIL() << "the run went on";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.exitStatus, exit_status::brokenOff);
  }
}

TEST_F(ConsoleSlowTerminalTest, TheTerminalIsHandedOnOnlyOnceItHasTakenTheScreen) {
  catchUpAfter(2);
  int waitsWhenLent = -1;
  console.printText("Backing up");
  console.lendTerminal([&] { waitsWhenLent = fake.terminal.waitsUntilTaken; });
  EXPECT_EQ(waitsWhenLent, 2);
}

TEST_F(ConsoleSlowTerminalTest, TheEndWaitsForTheLastFrame) {
  catchUpAfter(4);
  console.printText("Processing File Area # 1");
  console.finish();
  EXPECT_EQ(fake.terminal.waitsUntilTaken, 4);
  EXPECT_NE(fake.terminal.allWritten().find("Processing File Area # 1"), std::string::npos);
}

TEST_F(ConsoleSlowTerminalTest, ABreakDuringTheLastWaitEndsIt) {
  fake.terminal.isBehind = true;
  fake.terminal.onWaitUntilTaken = [this] {
    if (fake.terminal.waitsUntilTaken == 5) fake.breakFlag.set = true;
  };
  console.printText("Processing File Area # 1");
  console.finish();
  EXPECT_EQ(fake.terminal.waitsUntilTaken, 5);
}

TEST_F(ConsoleSlowTerminalTest, AQuestionOnATerminalThatRefusedTheScreenGetsTheEmptyAnswer) {
  fake.terminal.isGone = true;
  fake.keys.onWait = [this] { fake.keys.type("y\r"); };
  EXPECT_EQ(console.promptInput("Continue [Y/N]"), "");
  EXPECT_EQ(rowText(console.screen(), 1), "Continue [Y/N]?");
}

}  // namespace
}  // namespace cdmark
