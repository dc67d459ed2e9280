/*
 * Checks how key bytes are read from a terminal, using a pseudo-terminal whose master end plays
 * the person typing. Bytes pass from the terminal's queue into a read-ahead buffer and come out
 * singly through readByte, which answers nothing on a timeout, a hang-up or a signal. Because of
 * those two stores, discarding must empty both, and the end may be reported only after the buffer
 * has run dry.
 */
#include "host/posix/posix_key_input.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "host/posix/posix_signals.h"
#include "host/posix/raw_mode.h"
#include "host_test_support.h"

namespace cdmark::host {
namespace {

using host_test::PseudoTerminal;
using std::chrono::milliseconds;

class PosixKeyInputTest : public ::testing::Test {
 protected:
  // The order of these three members matters: the terminal must be open before raw mode is set on
  // it, and raw mode set before keys are read, or Ctrl+C would become a signal instead of a byte.
  PseudoTerminal pty_ = PseudoTerminal::open();
  RawMode raw_{pty_.slave.get(), ""};
  PosixKeyInput keys_{pty_.slave.get()};

  // Stops at the first gap of two seconds, so a lost key gives a short string and a failed
  // comparison, not a test that hangs.
  std::string readAll(std::size_t count) {
    std::string got;
    while (got.size() < count) {
      const std::optional<std::uint8_t> byte = keys_.readByte(milliseconds(2000));
      if (!byte) break;
      got.push_back(static_cast<char>(*byte));
    }
    return got;
  }
};

TEST_F(PosixKeyInputTest, KeysTypedAheadComeInOrderControlBytesIncluded) {
  // More than one read's worth, with Ctrl+C, Ctrl+Z, a NUL and a UTF-8 letter among them.
  std::string typed = std::string("\x03\x1a\0", 3) + "\xc3\xa4" + "\x1b[A";
  for (int i = 0; i < 100; ++i) typed.push_back(static_cast<char>('a' + i % 26));
  pty_.type(typed);
  EXPECT_EQ(readAll(typed.size()), typed);
}

TEST_F(PosixKeyInputTest, NothingTypedGivesNothing) {
  EXPECT_EQ(keys_.readByte(milliseconds(0)), std::nullopt);
  EXPECT_EQ(keys_.readByte(milliseconds(20)), std::nullopt);
}

TEST_F(PosixKeyInputTest, DiscardDropsReadAheadAndQueuedKeys) {
  pty_.type(std::string(100, 'x'));
  // All 100 keys must have arrived first; otherwise late ones could turn up after the discard and
  // look like a fault.
  ASSERT_TRUE(pty_.waitForQueued(100));
  ASSERT_EQ(keys_.readByte(milliseconds(0)), 'x');  // the rest of a chunk is now read ahead

  keys_.discardPending();
  EXPECT_EQ(keys_.readByte(milliseconds(0)), std::nullopt);
  pty_.type("y");
  EXPECT_EQ(keys_.readByte(milliseconds(2000)), 'y');
}

TEST_F(PosixKeyInputTest, HungUpTerminalGivesNoKeys) {
  pty_.master.reset();
  EXPECT_EQ(keys_.readByte(milliseconds(0)), std::nullopt);
  EXPECT_EQ(keys_.readByte(milliseconds(10)), std::nullopt);
  EXPECT_TRUE(keys_.available());
  EXPECT_TRUE(keys_.ended()) << "a question must not wait for ever";
}

TEST_F(PosixKeyInputTest, KeysTypedBeforeTheHangUpAreStillGivenOut) {
  pty_.type("yes");
  // With all three keys queued, the first read also takes 'e' and 's' into the buffer, where the
  // hang-up cannot reach them.
  ASSERT_TRUE(pty_.waitForQueued(3));
  ASSERT_EQ(keys_.readByte(milliseconds(0)), 'y');
  pty_.master.reset();
  EXPECT_FALSE(keys_.ended());
  EXPECT_EQ(keys_.readByte(milliseconds(0)), 'e');
  EXPECT_EQ(keys_.readByte(milliseconds(0)), 's');
  EXPECT_EQ(keys_.readByte(milliseconds(10)), std::nullopt);
  EXPECT_TRUE(keys_.ended());
}

TEST_F(PosixKeyInputTest, TerminalThatIsThereHasNotEnded) {
  EXPECT_EQ(keys_.readByte(milliseconds(10)), std::nullopt);
  EXPECT_FALSE(keys_.ended());
}

TEST(PosixKeyInputAbsentTest, NoTerminalNoKeys) {
  PosixKeyInput keys(-1);
  EXPECT_FALSE(keys.available());
  EXPECT_EQ(keys.readByte(milliseconds(10)), std::nullopt);
  // Must simply return when there is no terminal; there is nothing to compare.
  keys.discardPending();
}

// A break signal must end a wait for a key at once, so the console can act on it.
TEST_F(PosixKeyInputTest, SignalEndsTheWaitEarly) {
  PosixSignals signals;
  const pthread_t waiter = pthread_self();
  std::atomic<bool> returned = false;
  std::thread breaker([&] {
    // Repeated, since the first may come before the wait has begun.
    while (!returned) {
      // Aimed at the waiting thread. A signal sent to the whole process could be handled in this
      // one and leave the wait undisturbed.
      pthread_kill(waiter, SIGQUIT);
      std::this_thread::sleep_for(milliseconds(20));
    }
  });
  const auto began = std::chrono::steady_clock::now();
  const std::optional<std::uint8_t> byte = keys_.readByte(milliseconds(60000));
  const auto waited = std::chrono::steady_clock::now() - began;
  // Must come before the join, or the other thread would go on signalling for ever.
  returned = true;
  breaker.join();

  EXPECT_EQ(byte, std::nullopt);
  EXPECT_TRUE(signals.isSet());
  EXPECT_LT(waited, std::chrono::seconds(30));  // far below the minute it would otherwise wait
}

}  // namespace
}  // namespace cdmark::host
