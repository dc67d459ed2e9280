#include "process/command_tail.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/raised_failure.h"

namespace cdmark {
namespace {

TEST(CommandTailTest, JoinsTheArgumentsAndDropsOnlyLeadingSpaces) {
  struct Case {
    std::vector<std::string> arguments;
    Text tail;
  };
  const std::vector<Case> cases = {
      {{}, ""},
      {{""}, ""},
      {{"   "}, ""},
      {{" ", " "}, ""},
      {{"D:\\BOARD", "12"}, "D:\\BOARD 12"},
      {{"  d:\\Board", "7  "}, "d:\\Board 7  "},
      {{"D:\\BOARD", "", "42"}, "D:\\BOARD  42"},
      {{"", "D:\\BOARD"}, "D:\\BOARD"},
      {{"D:\\BOARD 12"}, "D:\\BOARD 12"},
      // A tab is no space: it stays at the front, in the middle and at the end.
      {{"\tD:\\BOARD\t12\t"}, "\tD:\\BOARD\t12\t"},
      {{"  \t x"}, "\t x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(commandTail(c.arguments), c.tail);
  }
}

// Where the host keeps the line, the tail is that text: its tabs, runs of blanks and quotes stay,
// whatever the words the host split from it.
TEST(CommandTailTest, TheTailAsTypedIsTakenOverTheWords) {
  struct Case {
    ProgramCommandLine line;
    Text tail;
  };
  const std::vector<Case> cases = {
      {{{"D:\\BOARD\t7"}, " D:\\BOARD\t7"}, "D:\\BOARD\t7"},
      {{{"D:\\BOARD", "7"}, "   D:\\BOARD    7  "}, "D:\\BOARD    7  "},
      {{{"D:\\BOARD", "7"}, " \"D:\\BOARD\" 7"}, "\"D:\\BOARD\" 7"},
      {{{}, "    "}, ""},
      {{{}, ""}, ""},
      {{{"D:\\BOARD", "7"}, std::nullopt}, "D:\\BOARD 7"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(commandTail(c.line), c.tail);
  }
  const std::string longest(kMaxTextLength, 'x');
  const std::optional<Failure> failure = testing::raisedFailure([&] {
    commandTail(ProgramCommandLine{{}, " " + longest + "y"});
  });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->code, FailureCode::textTooLong);
}

TEST(CommandTailTest, ATailLongerThanATextIsFailure15) {
  const std::string longest(kMaxTextLength, 'x');
  EXPECT_EQ(commandTail({"   " + longest}).size(), kMaxTextLength);
  const std::optional<Failure> failure = testing::raisedFailure([&] {
    commandTail({longest, "y"});
  });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->code, FailureCode::textTooLong);
  EXPECT_EQ(failure->location, FailureLocation::commandTailLength);
}

}  // namespace
}  // namespace cdmark
