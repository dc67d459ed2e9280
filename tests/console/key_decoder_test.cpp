/*
 * Feeds raw terminal bytes to a KeyDecoder and compares the keys that come out, each as text: one
 * byte, or a zero and a scan code. Bytes go in through feed, finished keys queue up until takeKey,
 * and an incomplete sequence stays held until more bytes or a flush settle it; the tests call
 * flush() in place of a real pause. Tables of cases run through expectDecoded, while the later
 * tests also drive a decoder by hand to see its state in between.
 */
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cdmark {
namespace {

using Keys = std::vector<std::string>;

// A key as the console gives it: one byte, or 0 and the scan code.
std::string scan(std::uint8_t code) { return std::string{'\0', static_cast<char>(code)}; }

const std::string kUp = scan(scan_code::up);
const std::string kDown = scan(scan_code::down);
const std::string kLeft = scan(scan_code::left);
const std::string kRight = scan(scan_code::right);
const std::string kHome = scan(scan_code::home);
const std::string kEnd = scan(scan_code::end);
const std::string kInsert = scan(scan_code::insert);
const std::string kDelete = scan(scan_code::del);
const std::string kPageUp = scan(scan_code::pageUp);
const std::string kPageDown = scan(scan_code::pageDown);
// F1 to F10 have consecutive scan codes, so F10 is f1 + 9, or 0x44; F11 and F12 are looked up
// separately.
std::string function(int n) {
  if (n == 11) return scan(scan_code::f11);
  if (n == 12) return scan(scan_code::f12);
  return scan(static_cast<std::uint8_t>(scan_code::f1 + n - 1));
}

Keys takeAll(KeyDecoder& decoder) {
  Keys keys;
  while (decoder.hasKey()) keys.push_back(decoder.takeKey().asText());
  return keys;
}

// The bytes as they arrive, then the pause after them.
Keys decode(const std::string& bytes) {
  KeyDecoder decoder;
  for (unsigned char byte : bytes) decoder.feed(byte);
  // Settles what is still held: a lone ESC becomes the Esc key, an unfinished sequence its typed
  // characters, and a cut UTF-8 character nothing.
  decoder.flush();
  EXPECT_FALSE(decoder.holdsUnfinishedSequence());
  return takeAll(decoder);
}

struct DecodeCase {
  std::string bytes;
  Keys keys;
};

void expectDecoded(const std::vector<DecodeCase>& cases) {
  for (const DecodeCase& c : cases) {
    std::string shown;
    for (unsigned char byte : c.bytes) {
      shown += ' ';
      shown += std::to_string(byte);
    }
    EXPECT_EQ(decode(c.bytes), c.keys) << "bytes" << shown;
  }
}

// A typed NUL cannot come out as a single zero byte, which marks a scan code, so it gives the
// two-byte form of ctrlTwo. The literal needs its explicit length, or the string would be empty.
TEST(KeyDecoderPlain, GivesBytesAsThemselves) {
  expectDecoded({
      {"a", {"a"}},
      {"yes", {"y", "e", "s"}},
      {"\r", {"\r"}},
      {"\n", {"\n"}},
      {"\x03", {"\x03"}},
      {"\x08", {"\x08"}},
      {"\x7f", {"\x7f"}},
      {"\x1a", {"\x1a"}},
      {std::string("\0", 1), {scan(scan_code::ctrlTwo)}},
  });
}

// The bytes are first joined to a code point and then looked up in the page: C3 A9 is U+00E9,
// which is byte 0x82.
TEST(KeyDecoderUtf8, GivesTheCodePage437Byte) {
  expectDecoded({
      {"\xC3\xA9", {"\x82"}},
      {"\xC3\xA4", {"\x84"}},
      {"\xC3\x84", {"\x8E"}},
      {"\xC2\xA0", {"\xFF"}},
      {"\xE2\x96\x88", {"\xDB"}},
      {"\xE2\x98\xBA", {"\x01"}},
      {"a\xC3\xB1"
       "b",
       {"a", "\xA4", "b"}},
  });
}

// Overlong forms must not slip through as the character they encode: E0 80 A9 would be a closing
// parenthesis. A byte that cuts a character short is not lost with it; it is decoded afresh, so
// ESC after C3 still starts an arrow key.
TEST(KeyDecoderUtf8, DropsWhatThePageLacksAndWhatIsMalformed) {
  expectDecoded({
      {"\xE2\x82\xAC", {}},      // the euro sign
      {"\xF0\x9F\x98\x80", {}},  // an emoji
      {"\x80", {}},              // a stray continuation byte
      {"\xFF", {}},              // never a UTF-8 byte
      {"\xC0\x80", {}},          // an overlong NUL
      {"\xE0\x80\xA9", {}},      // an overlong
      {"\xED\xA0\x80", {}},      // a surrogate
      {"\xC3", {}},              // cut short by the pause
      {"\xC3"
       "a",
       {"a"}},  // cut short by a plain byte, which stays
      {"\xE2\x96"
       "\r",
       {"\r"}},
      {"\xC3\x1b[A", {kUp}},
  });
}

TEST(KeyDecoderCsi, GivesCursorAndEditingKeysInTheXtermAndVt220Forms) {
  expectDecoded({
      {"\x1b[A", {kUp}},
      {"\x1b[B", {kDown}},
      {"\x1b[C", {kRight}},
      {"\x1b[D", {kLeft}},
      {"\x1b[H", {kHome}},
      {"\x1b[F", {kEnd}},
      {"\x1b[1~", {kHome}},
      {"\x1b[2~", {kInsert}},
      {"\x1b[3~", {kDelete}},
      {"\x1b[4~", {kEnd}},
      {"\x1b[5~", {kPageUp}},
      {"\x1b[6~", {kPageDown}},
      {"\x1b[7~", {kHome}},
      {"\x1b[8~", {kEnd}},
  });
}

TEST(KeyDecoderCsi, GivesFunctionKeys) {
  expectDecoded({
      {"\x1b[11~", {function(1)}},
      {"\x1b[12~", {function(2)}},
      {"\x1b[13~", {function(3)}},
      {"\x1b[14~", {function(4)}},
      {"\x1b[15~", {function(5)}},
      {"\x1b[17~", {function(6)}},
      {"\x1b[18~", {function(7)}},
      {"\x1b[19~", {function(8)}},
      {"\x1b[20~", {function(9)}},
      {"\x1b[21~", {function(10)}},
      {"\x1b[23~", {function(11)}},
      {"\x1b[24~", {function(12)}},
      {"\x1b[1;2P", {function(1)}},
      {"\x1b[1;5S", {function(4)}},
  });
  EXPECT_EQ(function(10), scan(0x44));
}

// The first parameter or the final letter names the key, and the modifier after the semicolon is
// ignored: 3;5~ is Delete, just like 3~.
TEST(KeyDecoderCsi, TakesModifiersAsThePlainKey) {
  expectDecoded({
      {"\x1b[1;5A", {kUp}},
      {"\x1b[1;2D", {kLeft}},
      {"\x1b[1;3H", {kHome}},
      {"\x1b[3;5~", {kDelete}},
      {"\x1b[6;2~", {kPageDown}},
      {"\x1b[24;8~", {function(12)}},
      {"\x1b[2^", {kInsert}},  // rxvt Ctrl
      {"\x1b[3$", {kDelete}},  // rxvt Shift
      {"\x1b[5@", {kPageUp}},  // rxvt Ctrl+Shift
  });
}

TEST(KeyDecoderSs3, GivesTheApplicationModeForms) {
  expectDecoded({
      {"\x1bOA", {kUp}},
      {"\x1bOB", {kDown}},
      {"\x1bOC", {kRight}},
      {"\x1bOD", {kLeft}},
      {"\x1bOH", {kHome}},
      {"\x1bOF", {kEnd}},
      {"\x1bOP", {function(1)}},
      {"\x1bOQ", {function(2)}},
      {"\x1bOR", {function(3)}},
      {"\x1bOS", {function(4)}},
      {"\x1bO5P", {function(1)}},
      {"\x1bO1;5A", {kUp}},
  });
}

TEST(KeyDecoderSs3, GivesTheKeypadItsCharacters) {
  expectDecoded({
      {"\x1bOp", {"0"}},
      {"\x1bOy", {"9"}},
      {"\x1bOM", {"\r"}},
      {"\x1bOk", {"+"}},
      {"\x1bOm", {"-"}},
      {"\x1bOj", {"*"}},
      {"\x1bOo", {"/"}},
      {"\x1bOn", {"."}},
  });
}

// After the second bracket one more letter is awaited, so an unknown one is dropped with the
// sequence and does not show up as a typed Z.
TEST(KeyDecoderLinux, GivesTheConsolesFunctionKeys) {
  expectDecoded({
      {"\x1b[[A", {function(1)}},
      {"\x1b[[C", {function(3)}},
      {"\x1b[[E", {function(5)}},
      {"\x1b[[Z", {}},
  });
}

TEST(KeyDecoderSequences, FollowOneAnotherAndPlainBytes) {
  expectDecoded({
      {"\x1b[A\x1b[B", {kUp, kDown}},
      {"a\x1b[Cb", {"a", kRight, "b"}},
      {"\x1bOA\x1b[[A\x1b[2~", {kUp, function(1), kInsert}},
  });
}

// A complete sequence without a known key yields nothing, unlike an unfinished one, whose
// characters come out as keys.
TEST(KeyDecoderSequences, DropAWholeSequenceOfAnUnknownKey) {
  expectDecoded({
      {"\x1b[Z", {}},
      {"\x1b[200~", {}},
      {"\x1b[99~x", {"x"}},
      {"\x1b[?1;2c", {}},
      {"\x1b[<0;3;4M", {}},
      {"\x1b[>1;2R", {}},
      {"\x1b[E", {}},
      {"\x1bOz", {}},
      {"\x1b[;~", {}},
  });
}

TEST(KeyDecoderEscape, IsTheEscKeyWhenNothingFollows) {
  expectDecoded({
      {"\x1b", {"\x1b"}},
      {"\x1b\x1b", {"\x1b", "\x1b"}},
      {"\x1b\x1b[A", {"\x1b", kUp}},
      {"\x1bx", {"\x1b", "x"}},
      {"\x1b\r", {"\x1b", "\r"}},
      {"ab\x1b", {"a", "b", "\x1b"}},
  });
}

// A byte that cannot continue the sequence releases the held ones as keys and is then decoded
// itself: in ESC [ 2 ESC [ A the second ESC starts a new sequence, which gives the up key.
TEST(KeyDecoderEscape, AnUnfinishedSequenceGivesTheKeysTyped) {
  expectDecoded({
      {"\x1b[", {"\x1b", "["}},
      {"\x1bO", {"\x1b", "O"}},
      {"\x1b[[", {"\x1b", "[", "["}},
      {"\x1b[1;5", {"\x1b", "[", "1", ";", "5"}},
      {"\x1b[1;\r", {"\x1b", "[", "1", ";", "\r"}},
      {"\x1b[2\x1b[A", {"\x1b", "[", "2", kUp}},
      {"\x1bO\x7f", {"\x1b", "O", "\x7f"}},
      {"\x1b[\xC3\xA9", {"\x1b", "[", "\x82"}},
      {"\x1b[[1", {"\x1b", "[", "[", "1"}},
  });
}

TEST(KeyDecoderEscape, TellsALoneEscFromALongerUnfinishedSequence) {
  KeyDecoder decoder;
  decoder.feed(0x1b);
  EXPECT_TRUE(decoder.holdsLoneEscape());
  EXPECT_TRUE(decoder.holdsUnfinishedSequence());
  EXPECT_FALSE(decoder.hasKey()) << "nothing before the pause";
  decoder.feed('[');
  EXPECT_FALSE(decoder.holdsLoneEscape());
  EXPECT_TRUE(decoder.holdsUnfinishedSequence());
  decoder.feed('A');
  EXPECT_FALSE(decoder.holdsUnfinishedSequence());
  EXPECT_EQ(takeAll(decoder), Keys{kUp});
}

TEST(KeyDecoderEscape, AnEndlessSequenceIsCutOffAndNothingIsHeldForEver) {
  KeyDecoder decoder;
  // Keys appear here before any flush, so the decoder limits what it holds; the Enter fed
  // afterwards must still arrive.
  const std::string bytes = "\x1b[" + std::string(1000, '1');
  for (unsigned char byte : bytes) decoder.feed(byte);
  EXPECT_TRUE(decoder.hasKey());
  decoder.feed('\r');
  decoder.flush();
  EXPECT_FALSE(decoder.holdsUnfinishedSequence());
  const Keys keys = takeAll(decoder);
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(keys.front(), "\x1b");
  EXPECT_EQ(keys.back(), "\r");
}

// Tries 4 times 65,536 inputs, each on a new decoder. The closing Enter shows that no pair leaves
// a state that swallows the next key; the assertions stop at the first failure and keep back() off
// an empty list.
TEST(KeyDecoderEscape, SurvivesEveryPairOfBytesAfterAnIntroducer) {
  for (const std::string introducer : {"\x1b[", "\x1bO", "\x1b[[", "\x1b[1;"}) {
    for (int first = 0; first < 256; ++first) {
      for (int second = 0; second < 256; ++second) {
        KeyDecoder decoder;
        for (unsigned char byte : introducer) decoder.feed(byte);
        decoder.feed(static_cast<std::uint8_t>(first));
        decoder.feed(static_cast<std::uint8_t>(second));
        decoder.feed('\r');
        decoder.flush();
        ASSERT_FALSE(decoder.holdsUnfinishedSequence());
        const Keys keys = takeAll(decoder);
        ASSERT_FALSE(keys.empty());
        ASSERT_EQ(keys.back(), "\r") << "Enter after " << first << " " << second;
      }
    }
  }
}

// Here a and b are queued while ESC [ 1 is held; both have to go, or the following A would be
// taken into the old sequence.
TEST(KeyDecoderDiscard, DropsDecodedKeysAndWhatIsHeld) {
  KeyDecoder decoder;
  for (unsigned char byte : std::string("ab\x1b[1")) decoder.feed(byte);
  decoder.discard();
  EXPECT_FALSE(decoder.hasKey());
  EXPECT_FALSE(decoder.holdsUnfinishedSequence());
  decoder.feed('A');
  EXPECT_EQ(takeAll(decoder), Keys{"A"}) << "the rest of the sequence is a plain key now";
}

}  // namespace
}  // namespace cdmark
