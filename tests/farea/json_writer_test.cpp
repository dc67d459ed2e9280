#include "farea/json_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "support/case_names.h"

namespace cdmark::json {
namespace {

struct StringCase {
  const char* name;
  std::string bytes;
  std::string written;
};

void PrintTo(const StringCase& c, std::ostream* out) { *out << c.name; }

class JsonStringTest : public testing::TestWithParam<StringCase> {};

// A string is always valid JSON, and no byte of it is a terminal control: a name with control
// bytes, C1 controls or bytes that are no UTF-8 goes out escaped.
TEST_P(JsonStringTest, IsWrittenAsValidJsonWithNoControlInIt) {
  std::string out;
  JsonWriter(out).string(GetParam().bytes);
  EXPECT_EQ(out, GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(Strings, JsonStringTest,
                         testing::Values(StringCase{"PlainAsItStands", "D:\\BOARD \"7\"",
                                                    "\"D:\\\\BOARD \\\"7\\\"\""},
                                         StringCase{"C0ControlsAndDelete", "x\x1B]0;\a\n\x7F",
                                                    "\"x\\u001B]0;\\u0007\\u000A\\u007F\""},
                                         StringCase{"Utf8AsItStands", "b\xC3\xB6rd \xE2\x98\xBA",
                                                    "\"b\xC3\xB6rd \xE2\x98\xBA\""},
                                         StringCase{"C1ControlsAsTheirCodePoints",
                                                    "\xC2\x9B"
                                                    "1m\xC2\x85",
                                                    "\"\\u009B1m\\u0085\""},
                                         StringCase{"StrayBytesByTheirValue", "\x9B\xFF\xC3",
                                                    "\"\\u009B\\u00FF\\u00C3\""}),
                         case_names::nameOf<StringCase>);

}  // namespace
}  // namespace cdmark::json
