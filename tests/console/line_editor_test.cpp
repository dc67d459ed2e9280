/*
 * Feeds keys one by one to a LineEditor that echoes into a ScreenModel, then compares the
 * collected line, the echoed rows and the cursor. Editing starts wherever the cursor stands, so
 * two tests first place it near a row end or the bottom-right corner, to take the echo across a
 * wrap or up to a pending scroll. The closing table covers firstField, which cuts one field out of
 * a finished line.
 */
#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/screen_rows.h"

namespace cdmark {
namespace {

using testing::CursorAt;
using testing::cursorOf;
using testing::rowText;

constexpr Key kBackspace = Key::ofCharacter(key_code::backspace);
constexpr Key kDel = Key::ofCharacter(key_code::del);
constexpr Key kEscape = Key::ofCharacter(key_code::escape);
constexpr Key kEnter = Key::ofCharacter(key_code::enter);
constexpr Key kLeft = Key::ofScanCode(scan_code::left);
constexpr Key kF1 = Key::ofScanCode(scan_code::f1);

// Goes through unsigned char so that a byte from 0x80 up reaches ofCharacter as 128 to 255, also
// where plain char is signed.
std::vector<Key> typed(const std::string& bytes) {
  std::vector<Key> keys;
  for (unsigned char byte : bytes) keys.push_back(Key::ofCharacter(byte));
  return keys;
}

std::vector<Key> operator+(std::vector<Key> keys, const std::vector<Key>& more) {
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

struct EditCase {
  const char* name;
  std::vector<Key> keys;
  std::string line;
  std::string shown;  // row 1 from column 1
  CursorAt cursor;
};

TEST(LineEditor, EditsTheAnswerLineAndItsEcho) {
  const std::vector<EditCase> cases = {
      {"typed bytes", typed("yes"), "yes", "yes", {4, 1}},
      {"Backspace takes back the last", typed("ab") + typed("\b"), "a", "a", {2, 1}},
      {"so does Left arrow", typed("ab") + std::vector<Key>{kLeft}, "a", "a", {2, 1}},
      {"and the terminal's Backspace key", typed("ab") + std::vector<Key>{kDel}, "a", "a", {2, 1}},
      {"Backspace on an empty line does nothing", {kBackspace}, "", "", {1, 1}},
      {"Esc takes back everything", typed("abc") + std::vector<Key>{kEscape}, "", "", {1, 1}},
      {"Esc then more", typed("no") + std::vector<Key>{kEscape} + typed("y"), "y", "y", {2, 1}},
      {"a key without a character code is 0",
       {kF1},
       std::string(1, '\0'),
       std::string(1, '\0'),
       {2, 1}},
      {"Ctrl+C is byte 3", typed("\x03"), "\x03", "\x03", {2, 1}},
      {"control bytes are stored", typed("\t\n\a"), "\t\n\a", "\t\n\a", {4, 1}},
  };
  for (const EditCase& c : cases) {
    ScreenModel screen(80, 25);
    LineEditor editor(screen);
    // No key in the table is Enter, so apply has to return false throughout; even the line feed in
    // the last case is stored and does not end the line.
    for (const Key& key : c.keys) EXPECT_FALSE(editor.apply(key)) << c.name;
    EXPECT_EQ(editor.line(), c.line) << c.name;
    EXPECT_EQ(rowText(screen, 1), c.shown) << c.name;
    EXPECT_EQ(cursorOf(screen), c.cursor) << c.name;
  }
}

TEST(LineEditor, EnterEndsTheLineAndAddsNothing) {
  ScreenModel screen(80, 25);
  LineEditor editor(screen);
  editor.apply(Key::ofCharacter('y'));
  EXPECT_TRUE(editor.apply(kEnter));
  EXPECT_EQ(editor.line(), "y");
  // Enter is not echoed either: the cursor stays right after the y, still on row 1.
  EXPECT_EQ(cursorOf(screen), (CursorAt{2, 1}));
}

TEST(LineEditor, IgnoresKeysPast255BytesWhileTheEditingKeysStillAct) {
  ScreenModel screen(80, 25);
  LineEditor editor(screen);
  for (const Key& key : typed(std::string(300, 'x'))) editor.apply(key);
  EXPECT_EQ(editor.line(), std::string(255, 'x'));
  // 255 bytes are three full rows of 80 and 15 more, which leaves the cursor in column 16 of row
  // 4.
  EXPECT_EQ(cursorOf(screen), (CursorAt{16, 4}));
  // Below the limit F1 would be stored as a 0 byte, so it must be dropped here like a letter.
  editor.apply(kF1);
  EXPECT_EQ(editor.line().size(), 255u);
  editor.apply(kBackspace);
  editor.apply(Key::ofCharacter('y'));
  EXPECT_EQ(editor.line(), std::string(254, 'x') + "y");
  editor.apply(Key::ofCharacter('z'));
  EXPECT_EQ(editor.line().back(), 'y');
  editor.apply(kEscape);
  EXPECT_EQ(editor.line(), "");
  EXPECT_EQ(cursorOf(screen), (CursorAt{1, 1}));
  for (int row = 1; row <= 4; ++row) EXPECT_EQ(rowText(screen, row), "") << "row " << row;
  EXPECT_TRUE(editor.apply(kEnter));
}

TEST(LineEditor, TakesBackAcrossTheRowAbove) {
  ScreenModel screen(80, 25);
  screen.placeCursor(79, 1, false);
  LineEditor editor(screen);
  for (const Key& key : typed("abc")) editor.apply(key);
  EXPECT_EQ(cursorOf(screen), (CursorAt{2, 2}));
  editor.apply(kBackspace);
  EXPECT_EQ(cursorOf(screen), (CursorAt{1, 2}));
  // From column 1 the step goes to column 80 of the row above and blanks the b there.
  editor.apply(kBackspace);
  EXPECT_EQ(cursorOf(screen), (CursorAt{80, 1}));
  EXPECT_EQ(rowText(screen, 1), std::string(78, ' ') + "a");
  EXPECT_EQ(rowText(screen, 2), "");
}

TEST(LineEditor, TakesBackTheBottomRightByteWithoutScrolling) {
  ScreenModel screen(80, 25);
  screen.placeCursor(79, 25, false);
  LineEditor editor(screen);
  for (const Key& key : typed("ab")) editor.apply(key);
  EXPECT_EQ(cursorOf(screen), (CursorAt{80, 25, true}));
  // The cursor still stands on the b in column 80, so taking it back clears the pending wrap and
  // leaves the column as it is.
  editor.apply(kBackspace);
  EXPECT_EQ(cursorOf(screen), (CursorAt{80, 25}));
  EXPECT_EQ(rowText(screen, 25), std::string(78, ' ') + "a");
  editor.apply(Key::ofCharacter('c'));
  EXPECT_EQ(rowText(screen, 25), std::string(78, ' ') + "ac");
  editor.apply(Key::ofCharacter('d'));
  EXPECT_EQ(rowText(screen, 24), std::string(78, ' ') + "ac") << "the next byte scrolls";
  EXPECT_EQ(rowText(screen, 25), "d");
}

struct FieldCase {
  std::string line;
  std::string field;
};

// Leading spaces, tabs and line feeds are skipped, a carriage return is not. A quote counts only
// where the field starts: commas then belong to the field up to the closing quote, or to the end
// of the line if there is none. An unquoted field ends at the comma and keeps its trailing spaces.
TEST(FirstField, TakesTheFirstFieldOfTheAnswer) {
  const std::vector<FieldCase> cases = {
      {"y", "y"},       {"yes", "yes"},       {"Y", "Y"},         {"  y", "y"},  {"\t\n y", "y"},
      {"", ""},         {"   ", ""},          {",y", ""},         {"y,n", "y"},  {"\"y\"", "y"},
      {"  \"y\"", "y"}, {"\"a,b\",c", "a,b"}, {"\"open", "open"}, {"\"\"y", ""}, {"y  ", "y  "},
      {"y  ,n", "y  "}, {"a\"b\"", "a\"b\""}, {"\ry", "\ry"},
  };
  for (const FieldCase& c : cases) {
    EXPECT_EQ(firstField(c.line), c.field) << "line [" << c.line << "]";
  }
}

}  // namespace
}  // namespace cdmark
