/*
 * Checks beep against a fake speaker, clock and tick count. Each tone is followed by a wait of
 * eight tick changes before the next one starts or the call returns, so a call with n tones takes
 * 8n ticks. Zero does nothing, a negative count raises a failure, and the break flag is left
 * alone.
 */
#include <gtest/gtest.h>

#include "console/console.h"
#include "fakes/fake_console_services.h"
#include "failure/run_end.h"

namespace cdmark {
namespace {

class ConsoleBeepTest : public ::testing::Test {
 protected:
  fakes::FakeConsoleServices fake;
  Console console{fake.services()};
};

TEST_F(ConsoleBeepTest, ThreeTonesEightTicksApartAndEightTicksAfterTheThird) {
  console.beep(3);
  ASSERT_EQ(fake.speaker.tones.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const fakes::FakeSpeaker::Tone& tone = fake.speaker.tones[i];
    EXPECT_EQ(tone.startTick, 8 * i) << "tone " << i;
    EXPECT_NEAR(tone.frequencyHz, 799.7, 0.05);
    EXPECT_NEAR(tone.seconds, 0.2471, 0.0001);
  }
  EXPECT_EQ(fake.time.ticks, 24u) << "returns eight tick changes after the third began";
  EXPECT_EQ(fake.clock.waits, 24);
}

TEST_F(ConsoleBeepTest, ToneIsTheTimerInputDividedAsThePcSpeakerHasIt) {
  console.beep(1);
  ASSERT_EQ(fake.speaker.tones.size(), 1u);
  EXPECT_DOUBLE_EQ(fake.speaker.tones[0].frequencyHz, 1193182.0 / 1492);
  // 1193182 / 1492 is about 799.7 Hz, and 144 * 2048 = 294912 input cycles last about 0.247 s.
  EXPECT_DOUBLE_EQ(fake.speaker.tones[0].seconds, 144 * 2048 / 1193182.0);
}

TEST_F(ConsoleBeepTest, NoneReturnsAtOnce) {
  console.beep(0);
  EXPECT_TRUE(fake.speaker.tones.empty());
  EXPECT_EQ(fake.clock.waits, 0);
}

TEST_F(ConsoleBeepTest, ANegativeCountIsFailure5) {
  try {
    console.beep(-1);
    FAIL() << "no failure raised";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code, FailureCode::invalidRequest);
    EXPECT_EQ(failure.location, FailureLocation::beepCount);
  }
  EXPECT_TRUE(fake.speaker.tones.empty());
}

TEST_F(ConsoleBeepTest, DoesNotLookAtTheBreakFlag) {
  fake.breakFlag.set = true;
  console.beep(2);
  EXPECT_EQ(fake.speaker.tones.size(), 2u);
  // Still set, so a later printed item can act on it.
  EXPECT_TRUE(fake.breakFlag.set);
}

}  // namespace
}  // namespace cdmark
