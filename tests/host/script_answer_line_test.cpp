// The answer line a script gives, whatever the host reads it from: its bytes as typed, Enter at
// its end, at most 255 bytes, and nothing after the Enter.

#include "host/script_answer_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace cdmark::host {
namespace {

constexpr std::uint8_t kEnter = 13;

// The keys a line gives when the input holds `input` and then ends.
std::vector<std::uint8_t> keysOf(const std::string& input) {
  ScriptAnswerLine line;
  std::vector<std::uint8_t> keys;
  std::size_t next = 0;
  while (!line.ended()) {
    if (line.full()) {
      keys.push_back(line.end());
    } else if (next < input.size()) {
      keys.push_back(line.take(static_cast<std::uint8_t>(input[next++])));
    } else {
      keys.push_back(line.take(std::nullopt));
    }
  }
  return keys;
}

std::vector<std::uint8_t> typed(const std::string& bytes) {
  std::vector<std::uint8_t> keys(bytes.begin(), bytes.end());
  keys.push_back(kEnter);
  return keys;
}

TEST(ScriptAnswerLineTest, ALineFeedOrCarriageReturnOrTheEndEndsTheLine) {
  EXPECT_EQ(keysOf("y\nn\n"), typed("y"));
  EXPECT_EQ(keysOf("yes\r\nno"), typed("yes"));
  EXPECT_EQ(keysOf("y"), typed("y"));
  EXPECT_EQ(keysOf(""), typed(""));
}

TEST(ScriptAnswerLineTest, TakesAtMost255BytesThenEnter) {
  const std::string longLine(300, 'y');
  EXPECT_EQ(keysOf(longLine), typed(std::string(255, 'y')));
}

}  // namespace
}  // namespace cdmark::host
