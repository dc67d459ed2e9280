// Key events as the Windows console reports them (virtual-key code, character, repeat count),
// recorded from a console, turned into bytes and read back through the one key decoder.

#include "host/windows/console_key_events.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "console/key.h"
#include "console/key_decoder.h"
#include "support/case_names.h"

namespace cdmark {
namespace {

using host::ConsoleKeyEvent;

// Runs a recording along the whole path from console events through terminal bytes to keys. One
// decoder serves all the events, so whatever state an event leaves in it meets the next one; that
// is how Esc followed by N is shown to give two keys and not one combined key.
std::vector<Key> keysFor(const std::vector<ConsoleKeyEvent>& events) {
  KeyDecoder decoder;
  for (const ConsoleKeyEvent& event : events) {
    // The decoder sees nothing of the event but these bytes. A repeat count of 3 for the letter a
    // therefore has to arrive as three such bytes, and a key release or Shift alone has to yield
    // none that make a key.
    for (const char byte : host::terminalBytesFor(event)) {
      // char may be signed, so the cast brings bytes above 0x7F into the range 128 to 255.
      decoder.feed(static_cast<std::uint8_t>(byte));
    }
  }
  // Marks the end of the input before any key is taken. An Esc byte can also begin a longer
  // terminal sequence, so a decoder may hold it back until it knows that nothing follows.
  decoder.flush();
  std::vector<Key> keys;
  while (decoder.hasKey()) keys.push_back(decoder.takeKey());
  return keys;
}

// An ordinary key carries its PC byte and scan code 0, so the accented e is expected as 0x82 and
// not as its Unicode value 0xE9.
Key character(std::uint8_t code) { return Key{code, 0}; }
// Keys without a character, such as the arrows and F1, carry character 0 and are told apart by the
// scan code alone.
Key extended(std::uint8_t scanCode) { return Key{0, scanCode}; }

struct KeyEventCase {
  const char* name;
  // In the order the console reported them, each with pressed or released, repeat count,
  // virtual-key code and UTF-16 character. A character of 0 leaves only the virtual key to go by.
  std::vector<ConsoleKeyEvent> events;
  // Empty when the events must make no key. Cases with a dropped character end in a plain n, which
  // shows that the drop does not disturb the key after it.
  std::vector<Key> keys;
};

// Has to stay in the namespace of KeyEventCase, where GoogleTest looks it up.
void PrintTo(const KeyEventCase& c, std::ostream* out) { *out << c.name; }

class ConsoleKeyEventTest : public ::testing::TestWithParam<KeyEventCase> {};

TEST_P(ConsoleKeyEventTest, GivesThePcKeys) {
  const KeyEventCase& c = GetParam();
  const std::vector<Key> keys = keysFor(c.events);
  // Stops here on a different count, since the loop indexes both lists by the same number.
  ASSERT_EQ(keys.size(), c.keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // Both halves are compared, because an extended key and a NUL character share character 0.
    EXPECT_EQ(keys[i].character, c.keys[i].character) << "key " << i;
    EXPECT_EQ(keys[i].scanCode, c.keys[i].scanCode) << "key " << i;
  }
}

// Virtual-key codes: 0x10 Shift, 0x11 Ctrl, 0x1B Esc, 0x0D Enter, 0x08 Backspace, 0x25-0x28
// the arrows, 0x70-0x7B F1-F12.
INSTANTIATE_TEST_SUITE_P(
    RecordedEvents, ConsoleKeyEventTest,
    ::testing::Values(
        KeyEventCase{"LetterPressedAndReleased",
                     {{true, 1, 'Y', u'y'}, {false, 1, 'Y', u'y'}},
                     {character('y')}},
        KeyEventCase{"CtrlCIsByteThree",
                     {{true, 1, 0x11, 0}, {true, 1, 'C', 3}, {false, 1, 'C', 3}},
                     {character(3)}},
        KeyEventCase{"CtrlZIsByte26", {{true, 1, 'Z', 26}}, {character(26)}},
        KeyEventCase{"EnterAndBackspace",
                     {{true, 1, 0x0D, 13}, {true, 1, 0x08, 8}},
                     {character(key_code::enter), character(key_code::backspace)}},
        KeyEventCase{"EscapeAlone", {{true, 1, 0x1B, 27}}, {character(key_code::escape)}},
        // Wine's console reports Esc by its virtual key with character 0; a console may do the
        // same for the other keys whose character is a control byte.
        KeyEventCase{
            "EscapeByVirtualKeyAlone", {{true, 1, 0x1B, 0}}, {character(key_code::escape)}},
        KeyEventCase{"EnterBackspaceAndTabByVirtualKeyAlone",
                     {{true, 1, 0x0D, 0}, {true, 1, 0x08, 0}, {true, 1, 0x09, 0}},
                     {character(key_code::enter), character(key_code::backspace), character('\t')}},
        KeyEventCase{"EscapeByVirtualKeyThenLetterAreTwoKeys",
                     {{true, 1, 0x1B, 0}, {true, 1, 'N', u'n'}},
                     {character(key_code::escape), character('n')}},
        KeyEventCase{"ShiftAloneMakesNoKey", {{true, 1, 0x10, 0}, {false, 1, 0x10, 0}}, {}},
        KeyEventCase{
            "Arrows",
            {{true, 1, 0x26, 0}, {true, 1, 0x28, 0}, {true, 1, 0x25, 0}, {true, 1, 0x27, 0}},
            {extended(scan_code::up), extended(scan_code::down), extended(scan_code::left),
             extended(scan_code::right)}},
        KeyEventCase{
            "EditingKeys",
            {{true, 1, 0x24, 0},
             {true, 1, 0x23, 0},
             {true, 1, 0x21, 0},
             {true, 1, 0x22, 0},
             {true, 1, 0x2D, 0},
             {true, 1, 0x2E, 0}},
            {extended(scan_code::home), extended(scan_code::end), extended(scan_code::pageUp),
             extended(scan_code::pageDown), extended(scan_code::insert), extended(scan_code::del)}},
        KeyEventCase{
            "FunctionKeys",
            {{true, 1, 0x70, 0}, {true, 1, 0x79, 0}, {true, 1, 0x7A, 0}, {true, 1, 0x7B, 0}},
            {extended(scan_code::f1), extended(scan_code::f10), extended(scan_code::f11),
             extended(scan_code::f12)}},
        KeyEventCase{"HeldKeyRepeats",
                     {{true, 3, 'A', u'a'}},
                     {character('a'), character('a'), character('a')}},
        KeyEventCase{"AccentedLetterAsItsPcByte", {{true, 1, 0xDE, u'\u00E9'}}, {character(0x82)}},
        KeyEventCase{"BoxGlyphAsItsPcByte", {{true, 1, 0, u'\u2591'}}, {character(0xB0)}},
        KeyEventCase{"CharacterWithoutPcByteDropped",
                     {{true, 1, 0, u'\u20AC'}, {true, 1, 'N', u'n'}},
                     {character('n')}},
        KeyEventCase{
            "SurrogateHalvesDropped",
            {{true, 1, 0, char16_t(0xD83D)}, {true, 1, 0, char16_t(0xDE00)}, {true, 1, 'N', u'n'}},
            {character('n')}}),
    case_names::nameOf<KeyEventCase>);

}  // namespace
}  // namespace cdmark
