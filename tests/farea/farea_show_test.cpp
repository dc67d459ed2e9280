// farea show on one area of a board made in the test: every field in record order, the texts
// with what their bytes hide (an inner NUL, a field without terminator, bytes 0x80-0xFF), the
// numbers, flag bits, byte fields in hex and the filler, as text and as JSON parsed back; and an
// area the board does not have.

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "farea/farea_board.h"
#include "farea/json_value.h"

namespace cdmark::farea_test {
namespace {

// The value after a field's name on its line of the text form, by field name.
std::map<std::string, std::string> fieldsOf(const std::string& text) {
  std::map<std::string, std::string> fields;
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);  // the heading
  while (std::getline(in, line)) {
    const std::size_t gap = line.find(' ');
    const std::size_t value = line.find_first_not_of(' ', gap);
    fields[line.substr(0, gap)] = value == std::string::npos ? "" : line.substr(value);
  }
  return fields;
}

// Every field different from its neighbours and from a blank record, some as other software
// might leave them.
AreaRecord oddArea() {
  AreaRecord area = boardArea("Files \x84\x94\x81 \xE1", kFlagBit1 | 0x01 | 0x40, -2);
  putBytes(area, offset::text2, std::string("AB\0CD\0 ", 7));     // inner NUL, then end
  putBytes(area, offset::text3, std::string(81, 'Z'));            // no terminator at all
  putBytes(area, offset::textArray10, std::string("  lead", 6));  // blanks in front drop
  putInt16(area, offset::number1, -1);
  putInt16(area, offset::number2, 300);
  putInt16(area, offset::number3, 1);
  putBytes(area, offset::byteFields, std::string_view("\x00\x01\x7F\x80\xFF\x10\x20\x30\x0A", 9));
  area.bytes[offset::filler + 100] = 'x';
  return area;
}

class FareaShowTest : public ::testing::Test {
 protected:
  void SetUp() override { board.writeDatabase({boardArea("First", 0, 0), oddArea()}); }

  TestBoard board;
};

TEST_F(FareaShowTest, TextFormShowsEveryFieldAndWhatTheTextsHide) {
  const FareaResult result = runFareaWords({"show", board.base(), "2"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out.substr(0, result.out.find('\n')), "area 2 of 2 in FAREA.DAT");
  const auto fields = fieldsOf(result.out);

  EXPECT_EQ(fields.at("text1"), "\"Files \u00E4\u00F6\u00FC \u00DF\"");
  EXPECT_EQ(fields.at("text2"), "\"AB CD\"  (inner NUL)");
  EXPECT_EQ(fields.at("text3"), "\"" + std::string(81, 'Z') + "\"  (no NUL terminator)");
  EXPECT_EQ(fields.at("text4"), "\"\"");
  EXPECT_EQ(fields.at("textArray[1]"), "\"\"");
  EXPECT_EQ(fields.at("textArray[10]"), "\"lead\"  (no NUL terminator)");
  EXPECT_EQ(fields.at("number1"), "-1");
  EXPECT_EQ(fields.at("number2"), "300");
  EXPECT_EQ(fields.at("number3"), "1");
  EXPECT_EQ(fields.at("areaFlags"), "0x43  flagBit0  flagBit1  bit6");
  EXPECT_EQ(fields.at("byteFields"), "00 01 7F 80 FF 10 20 30 0A");
  EXPECT_EQ(fields.at("offlineCd"), "-2");
  EXPECT_EQ(fields.at("filler"), "not blank");
  EXPECT_EQ(fields.at("state"), "would be marked");
  EXPECT_EQ(fields.size(), 6u + 10u + 8u) << result.out;
}

TEST_F(FareaShowTest, JsonHoldsEveryFieldAndParsesBack) {
  const FareaResult result = runFareaWords({"show", board.base(), "2", "--json"});
  ASSERT_EQ(result.status, 0) << result.err;
  const JsonValue area = parseJson(result.out);

  EXPECT_EQ(area["area"].number(), 2);
  EXPECT_EQ(area["areaCount"].number(), 2);
  EXPECT_EQ(area["text1"]["text"].string(), "Files \u00E4\u00F6\u00FC \u00DF");
  EXPECT_EQ(area["text2"]["text"].string(), std::string("AB\0CD", 5));
  EXPECT_TRUE(area["text2"]["innerNul"].boolean());
  EXPECT_TRUE(area["text2"]["terminated"].boolean());
  EXPECT_EQ(area["text3"]["text"].string(), std::string(81, 'Z'));
  EXPECT_FALSE(area["text3"]["terminated"].boolean());
  EXPECT_TRUE(area["text4"]["terminated"].boolean());
  ASSERT_EQ(area["textArray"].array().size(), 10u);
  EXPECT_EQ(area["textArray"][9]["text"].string(), "lead");
  EXPECT_EQ(area["textArray"][0]["text"].string(), "");
  EXPECT_EQ(area["number1"].number(), -1);
  EXPECT_EQ(area["number2"].number(), 300);
  EXPECT_EQ(area["number3"].number(), 1);
  EXPECT_EQ(area["areaFlags"].number(), 0x43);
  const JsonValue& flags = area["flags"];
  EXPECT_TRUE(flags["flagBit0"].boolean());
  EXPECT_TRUE(flags["flagBit1"].boolean());
  EXPECT_FALSE(flags["offlineFlag"].boolean());
  EXPECT_TRUE(flags["bit6"].boolean());
  EXPECT_FALSE(flags["bit7"].boolean());
  EXPECT_EQ(flags.object().size(), 8u);
  std::string byteFields;
  for (const JsonValue& byte : area["byteFields"].array()) byteFields += byte.string() + " ";
  EXPECT_EQ(byteFields, "00 01 7F 80 FF 10 20 30 0A ");
  EXPECT_EQ(area["offlineCd"].number(), -2);
  EXPECT_FALSE(area["fillerBlank"].boolean());
  EXPECT_EQ(area["state"].string(), "wouldBeMarked");
}

TEST_F(FareaShowTest, ABlankRecordReadsAsEmptyTextsZerosAndABlankFiller) {
  const FareaResult result = runFareaWords({"show", board.base(), "1", "--json"});
  ASSERT_EQ(result.status, 0) << result.err;
  const JsonValue area = parseJson(result.out);
  EXPECT_EQ(area["text2"]["text"].string(), "");
  EXPECT_TRUE(area["text2"]["terminated"].boolean());
  EXPECT_FALSE(area["text2"]["innerNul"].boolean());
  EXPECT_EQ(area["number1"].number(), 0);
  EXPECT_TRUE(area["fillerBlank"].boolean());
  EXPECT_EQ(area["state"].string(), "notEligible");
}

TEST_F(FareaShowTest, AnAreaTheBoardDoesNotHaveIsRefusedWithItsCount) {
  for (const char* number : {"0", "3", "99999999999999999999", "-1", "1x", "", "+1"}) {
    SCOPED_TRACE(number);
    const FareaResult result = runFareaWords({"show", board.base(), number});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("farea: "), std::string::npos) << result.err;
  }
  EXPECT_NE(runFareaWords({"show", board.base(), "3"}).err.find("FAREA.DAT holds 2 areas"),
            std::string::npos);
}

}  // namespace
}  // namespace cdmark::farea_test
