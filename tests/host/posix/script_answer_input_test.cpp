#include "host/posix/script_answer_input.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host_test_support.h"

namespace cdmark::host {
namespace {

using std::chrono::milliseconds;

constexpr std::uint8_t kEnter = 13;

struct Pipe {
  UniqueFd readEnd;
  UniqueFd writeEnd;

  static Pipe open() {
    int ends[2];
    if (pipe(ends) != 0) std::abort();
    return {UniqueFd(ends[0]), UniqueFd(ends[1])};
  }
  void put(const std::string& bytes) const {
    if (::write(writeEnd.get(), bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      std::abort();
    }
  }
};

// The bytes the input gives up to and with its Enter, and what it then left in the pipe.
struct Taken {
  std::string keys;
  std::string leftInThePipe;
};

Taken takeAnswer(const std::string& piped) {
  Pipe pipe = Pipe::open();
  pipe.put(piped);
  pipe.writeEnd.reset();
  ScriptAnswerInput input(pipe.readEnd.get());
  Taken taken;
  while (const std::optional<std::uint8_t> byte = input.readByte(milliseconds(1000))) {
    taken.keys.push_back(static_cast<char>(*byte));
    if (*byte == kEnter) break;
  }
  char rest[512];
  for (ssize_t got; (got = ::read(pipe.readEnd.get(), rest, sizeof rest)) > 0;) {
    taken.leftInThePipe.append(rest, static_cast<std::size_t>(got));
  }
  return taken;
}

struct AnswerCase {
  std::string name;
  std::string piped;
  std::string keys;
  std::string left;
};

std::vector<AnswerCase> answerCases() {
  const std::string longLine(300, 'y');
  return {
      {"FirstLineOnly", "y\nn\n", "y\r", "n\n"},
      {"LinesOfYes", "y\ny\ny\n", "y\r", "y\ny\n"},
      {"NoLineEnd", "yes", "yes\r", ""},
      {"Empty", "", "\r", ""},
      {"EmptyFirstLine", "\ny\n", "\r", "y\n"},
      {"BytesAsTheyCome", "a\tb\x03\n", "a\tb\x03\r", ""},
      {"CarriageReturnEndsItToo", "y\r\n", "y\r", "\n"},
      {"AtMost255Bytes", longLine + "\n", std::string(255, 'y') + "\r",
       std::string(45, 'y') + "\n"},
  };
}

class ScriptAnswerInputTest : public testing::TestWithParam<AnswerCase> {};

// The answer is the first line as typed, ended by Enter; nothing after it is taken.
TEST_P(ScriptAnswerInputTest, GivesTheFirstLineAndLeavesTheRest) {
  const Taken taken = takeAnswer(GetParam().piped);
  EXPECT_EQ(taken.keys, GetParam().keys);
  EXPECT_EQ(taken.leftInThePipe, GetParam().left);
}

INSTANTIATE_TEST_SUITE_P(Lines, ScriptAnswerInputTest, testing::ValuesIn(answerCases()),
                         [](const testing::TestParamInfo<AnswerCase>& info) {
                           return info.param.name;
                         });

// A writer that has not written yet keeps no one waiting past the wait: the caller can look at
// the break flag. After the Enter no key comes any more, and nothing is thrown away.
TEST(ScriptAnswerInputWaitTest, AWaitEndsWithNothingAndNoKeyFollowsTheEnter) {
  Pipe pipe = Pipe::open();
  ScriptAnswerInput input(pipe.readEnd.get());
  EXPECT_TRUE(input.answersFromScript());
  EXPECT_EQ(input.readByte(milliseconds(20)), std::nullopt);
  pipe.put("n\nmore\n");
  input.discardPending();
  EXPECT_EQ(input.readByte(milliseconds(1000)), std::optional<std::uint8_t>('n'));
  EXPECT_EQ(input.readByte(milliseconds(1000)), std::optional<std::uint8_t>(kEnter));
  EXPECT_EQ(input.readByte(milliseconds(20)), std::nullopt);
}

}  // namespace
}  // namespace cdmark::host
