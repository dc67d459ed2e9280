/*
 * Runs a KeyReader over a fake input that records the waits and lets a hook type bytes during one.
 * next() waits as long as the caller asks for the first byte; if that leaves a sequence
 * unfinished, it waits up to 50 ms for the rest before settling it. Keys decoded ahead stay in the
 * reader for later calls, so discardAll has to clear both the reader and the input.
 */
#include "console/key_reader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "fakes/fake_console_services.h"

namespace cdmark {
namespace {

using std::chrono::milliseconds;

class KeyReaderTest : public ::testing::Test {
 protected:
  std::string nextText(milliseconds wait = milliseconds{0}) {
    const std::optional<Key> key = reader.next(wait);
    return key ? key->asText() : "(none)";
  }

  fakes::FakeKeyInput input;
  KeyReader reader{input};
};

TEST_F(KeyReaderTest, GivesNothingAtOnceWhenNothingWasTyped) {
  EXPECT_EQ(nextText(), "(none)");
  EXPECT_EQ(input.waits, std::vector<milliseconds>{milliseconds{0}});
}

TEST_F(KeyReaderTest, GivesTypedKeysOneAtATime) {
  input.type("a\x1b[Bb");
  EXPECT_EQ(nextText(), "a");
  EXPECT_EQ(nextText(), std::string("\0\x50", 2));
  EXPECT_EQ(nextText(), "b");
  EXPECT_EQ(nextText(), "(none)");
}

TEST_F(KeyReaderTest, WaitsFiftyMillisecondsBeforeALoneEscIsTheEscKey) {
  input.type("\x1b");
  EXPECT_EQ(nextText(), "\x1b");
  EXPECT_EQ(input.waits, (std::vector<milliseconds>{milliseconds{0}, milliseconds{50}}));
}

TEST_F(KeyReaderTest, TakesTheRestOfASequenceThatComesWithinThePause) {
  input.type("\x1b");
  input.onWait = [this] {
    input.type("[A");
    // The hook removes itself, so the rest of the sequence is typed once.
    input.onWait = nullptr;
  };
  EXPECT_EQ(nextText(), std::string("\0\x48", 2));
}

TEST_F(KeyReaderTest, GivesTheKeysOfASequenceCutShortByThePause) {
  input.type("\x1b[1");
  EXPECT_EQ(nextText(), "\x1b");
  EXPECT_EQ(nextText(), "[");
  EXPECT_EQ(nextText(), "1");
  EXPECT_EQ(nextText(), "(none)");
}

TEST_F(KeyReaderTest, GivesNothingForACutUtf8Character) {
  input.type("\xC3");
  EXPECT_EQ(nextText(), "(none)");
  input.type("a");
  EXPECT_EQ(nextText(), "a");
}

TEST_F(KeyReaderTest, WaitsAsLongAsAskedForTheFirstByte) {
  input.onWait = [this] { input.type("y"); };
  EXPECT_EQ(nextText(milliseconds{20}), "y");
  // A single wait is recorded, because a plain byte is complete and needs no pause after it.
  EXPECT_EQ(input.waits, std::vector<milliseconds>{milliseconds{20}});
}

TEST_F(KeyReaderTest, DiscardsTypedAndDecodedKeysAlike) {
  input.type("\x1bxyz");
  EXPECT_EQ(nextText(), "\x1b");
  reader.discardAll();
  EXPECT_EQ(input.discards, 1);
  EXPECT_EQ(nextText(), "(none)") << "x was decoded already, y and z still typed";
}

}  // namespace
}  // namespace cdmark
