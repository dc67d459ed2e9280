/*
 * Feeds byte strings to escaped() and compares the result with the text a person should see. With
 * utf8 set, well-formed multi-byte characters pass through, while control characters, stray bytes,
 * overlong forms, surrogates and values above U+10FFFF come out as escapes; without it, every byte
 * above ASCII is escaped.
 */
#include "failure/escaped_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_names.h"

namespace cdmark {
namespace {

struct EscapeCase {
  const char* name;
  // A std::string, not a char pointer, so that a case can hold a NUL byte: OtherControlsInHex
  // passes the length 4 to keep its last one.
  std::string bytes;
  bool utf8;
  std::string shown;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const EscapeCase& c, std::ostream* out) { *out << c.name; }

class EscapedTextTest : public testing::TestWithParam<EscapeCase> {};

TEST_P(EscapedTextTest, WritesEveryByteThatIsNotPrintableEscaped) {
  EXPECT_EQ(escaped(GetParam().bytes, GetParam().utf8), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, EscapedTextTest,
    testing::Values(
        EscapeCase{"PrintableAsciiAsItStands", "D:\\BOARD\\MWORK ~!", false, "D:\\BOARD\\MWORK ~!"},
        EscapeCase{"ControlsByName", "\a\b\t\n\v\f\r\x1B", true, "\\a\\b\\t\\n\\v\\f\\r\\e"},
        EscapeCase{"OtherControlsInHex", std::string("\x01\x1F\x7F\0", 4), true,
                   "\\x01\\x1F\\x7F\\x00"},
        EscapeCase{"TheTitleSequenceOfTheIssue", "/tmp/x\x1B]0;pwn\a\nfake", true,
                   "/tmp/x\\e]0;pwn\\a\\nfake"},
        EscapeCase{"Utf8AsItStandsInAUtf8Codeset", "b\xC3\xB6rd \xE2\x98\xBA \xF0\x9F\x92\xBE",
                   true, "b\xC3\xB6rd \xE2\x98\xBA \xF0\x9F\x92\xBE"},
        EscapeCase{"Utf8EscapedWithoutIt", "b\xC3\xB6rd", false, "b\\xC3\\xB6rd"},
        EscapeCase{"C1ControlsEscapedEvenAsUtf8",
                   "\xC2\x9B"
                   "1m\xC2\x85",
                   true, "\\xC2\\x9B1m\\xC2\\x85"},
        EscapeCase{"StrayAndCutBytes", "\x9B\xFF\xC3", true, "\\x9B\\xFF\\xC3"},
        EscapeCase{"OverlongForms", "\xC0\xAF\xE0\x80\xAF", true, "\\xC0\\xAF\\xE0\\x80\\xAF"},
        EscapeCase{"Surrogates", "\xED\xA0\x80", true, "\\xED\\xA0\\x80"},
        EscapeCase{"BeyondUnicode", "\xF4\x90\x80\x80", true, "\\xF4\\x90\\x80\\x80"}),
    case_names::nameOf<EscapeCase>);

}  // namespace
}  // namespace cdmark
