// farea list on boards made in the test: the state every kind of area is in for marking, the
// flag bits by name, the aligned table, the JSON array parsed back, and texts whose bytes would
// act on a terminal if they reached it as they are.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "farea/farea_board.h"
#include "farea/json_value.h"
#include "host/interpreter_traits.h"

namespace cdmark::farea_test {
namespace {

// A newline at the end adds no empty last line, so the size is the number of lines shown.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Columns on a terminal count glyphs, not bytes: every UTF-8 lead byte starts one.
std::size_t columnOf(const std::string& line, std::size_t byteOffset) {
  std::size_t columns = 0;
  for (std::size_t i = 0; i < byteOffset; ++i) {
    // A byte of the form 10xxxxxx continues a character and is not counted. The two bytes C3 A4 of
    // "ä" therefore take one column.
    if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++columns;
  }
  return columns;
}

// One area and how both forms of the listing should show it. A flagNames of "-" stands for no flag
// set.
struct StateCase {
  const char* name;
  std::uint8_t flags;
  std::int16_t offlineCd;
  const char* flagNames;
  const char* shownState;
  const char* jsonState;
};

// The position gives the area number, starting at 1. The names hold no blank because the table
// test reads text1 as a single word. The offline flag decides before flag bit 1, so "Offline" with
// both set is offline; a CD number without that flag changes nothing, as "EligibleCarryingACd"
// shows. 0xF5 has every bit but 1 and 3.
const StateCase kStates[] = {
    {"Eligible", kFlagBit1, 0, "flagBit1", "would be marked", "wouldBeMarked"},
    {"EligibleCarryingACd", kFlagBit1, 12, "flagBit1", "would be marked", "wouldBeMarked"},
    {"Offline", kFlagBit1 | kOfflineFlag, 3, "flagBit1,offlineFlag", "offline on CD 3", "offline"},
    {"NoBit", 0x00, 0, "-", "not eligible (flag bit 1 clear)", "notEligible"},
    {"OfflineWithoutBit", kOfflineFlag, 9, "offlineFlag", "offline on CD 9", "offline"},
    {"EveryBit", 0xFF, -1, "flagBit0,flagBit1,flagBit2,offlineFlag,flagBit4,bit5,bit6,bit7",
     "offline on CD -1", "offline"},
    {"OtherBitsOnly", 0xF5, 0, "flagBit0,flagBit2,flagBit4,bit5,bit6,bit7",
     "not eligible (flag bit 1 clear)", "notEligible"},
};

// GoogleTest makes a new fixture object for each test, so every test lists a freshly written board
// in its own directory.
class FareaListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<AreaRecord> areas;
    for (const StateCase& state : kStates) {
      areas.push_back(boardArea(state.name, state.flags, state.offlineCd));
    }
    board.writeDatabase(areas);
  }

  TestBoard board;
};

TEST_F(FareaListTest, EachAreaShowsItsFlagsCdAndWhatMarkingWouldDo) {
  const FareaResult result = runFareaWords({"list", board.base()});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::vector<std::string> lines = linesOf(result.out);
  // One line more than there are areas, for the headings. It is an ASSERT because the loop below
  // indexes lines by area.
  ASSERT_EQ(lines.size(), std::size(kStates) + 1) << result.out;

  for (std::size_t i = 0; i < std::size(kStates); ++i) {
    const StateCase& state = kStates[i];
    SCOPED_TRACE(state.name);
    std::istringstream words(lines[i + 1]);
    std::string number, text1, flags, offlineCd;
    // The first four columns hold no blank in this table, so the stream can split them. The state
    // may hold several words, as in "offline on CD 3", and is read as the rest of the line once
    // the padding is skipped.
    words >> number >> text1 >> flags >> offlineCd;
    std::string shownState;
    std::getline(words >> std::ws, shownState);
    EXPECT_EQ(number, std::to_string(i + 1));
    EXPECT_EQ(text1, state.name);
    EXPECT_EQ(flags, state.flagNames);
    EXPECT_EQ(offlineCd, std::to_string(state.offlineCd));
    EXPECT_EQ(shownState, state.shownState);
  }
}

TEST_F(FareaListTest, JsonIsOneArrayOfOneObjectPerAreaThatParsesBack) {
  const FareaResult result = runFareaWords({"list", board.base(), "--json"});
  ASSERT_EQ(result.status, 0) << result.err;
  const JsonValue list = parseJson(result.out);
  ASSERT_EQ(list.array().size(), std::size(kStates));

  for (std::size_t i = 0; i < std::size(kStates); ++i) {
    const StateCase& state = kStates[i];
    SCOPED_TRACE(state.name);
    const JsonValue& area = list[i];
    EXPECT_EQ(area["area"].number(), static_cast<std::int64_t>(i + 1));
    EXPECT_EQ(area["text1"].string(), state.name);
    EXPECT_EQ(area["offlineCd"].number(), state.offlineCd);
    EXPECT_EQ(area["state"].string(), state.jsonState);
    // Joins the JSON flags with commas so that one expected text serves both forms. An empty array
    // is compared as "-".
    std::string flags;
    for (const JsonValue& flag : area["flags"].array()) {
      flags += (flags.empty() ? "" : ",") + flag.string();
    }
    EXPECT_EQ(flags.empty() ? "-" : flags, state.flagNames);
  }
  // One object per line, for line tools.
  EXPECT_EQ(linesOf(result.out).size(), std::size(kStates) + 2);
}

TEST(FareaListOddTextTest, ColumnsStayAlignedAndNoByteActsOnTheTerminal) {
  TestBoard board;
  // The ten bytes hold ESC, BEL, CR, LF and 0x9B, which a terminal would act on. The literal is
  // split after \x9B because the digit 1 would otherwise be read as part of the escape.
  AreaRecord escapes = boardArea("", kFlagBit1, 0);
  putBytes(escapes, offset::text1,
           std::string("\x1B[2J\x07\r\n\x9B"
                       "1m",
                       10));
  // Split after \xE1 for the same reason: "be" are hexadecimal digits.
  AreaRecord highBytes = boardArea(
      "\x84rger \xE1"
      "ber \xFE",
      0, 0);
  // The length is given because a plain literal would end at the NUL.
  AreaRecord innerNul = boardArea(std::string_view("AB\0CD", 5), 0, 0);
  AreaRecord unterminated = boardArea("", 0, 0);
  // Also overwrites the NUL that boardArea put in the first byte.
  putBytes(unterminated, offset::text1, std::string(41, 'W'));  // no NUL, no blank
  board.writeDatabase({escapes, highBytes, innerNul, unterminated});

  for (const bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "ASCII");
    const FareaResult result = runFareaWords({"list", board.base()}, utf8);
    ASSERT_EQ(result.status, 0) << result.err;
    for (const char c : result.out) {
      const auto byte = static_cast<unsigned char>(c);
      // Allowed are the newline that ends a line, printable ASCII without DEL, and in UTF-8 mode
      // the bytes of longer characters.
      EXPECT_TRUE(byte == '\n' || (byte >= 0x20 && byte != 0x7F) || (utf8 && byte >= 0x80))
          << "byte " << int(byte) << " would reach the terminal as a control";
      if (!utf8) {
        EXPECT_LT(byte, 0x80);
      }
    }
    const std::vector<std::string> lines = linesOf(result.out);
    ASSERT_EQ(lines.size(), 5u) << result.out;
    const std::size_t flagsColumn = columnOf(lines[0], lines[0].find("flags"));
    for (std::size_t i = 1; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      // Only the first area has a flag; the others show "-". It is searched with a blank on either
      // side, so the match starts one byte before the hyphen, which the 1 added below makes up
      // for.
      const std::size_t flagsAt = line.find(i == 1 ? "flagBit1" : " - ");
      ASSERT_NE(flagsAt, std::string::npos) << line;
      EXPECT_EQ(columnOf(line, flagsAt + (i == 1 ? 0 : 1)), flagsColumn) << line;
    }
    // Glyphs are compared in UTF-8 mode only, since ASCII output cannot hold them. ESC becomes a
    // left arrow and 0x9B a cent sign, so the sequence stays visible but has no effect.
    if (utf8) {
      EXPECT_NE(lines[2].find("\u00E4rger \u00DFber \u25A0"), std::string::npos) << lines[2];
      EXPECT_NE(lines[1].find("\u2190[2J\u2022\u266A\u25D9\u00A21m"), std::string::npos)
          << lines[1];
    }
    EXPECT_NE(lines[3].find("AB CD"), std::string::npos) << "a NUL shows as a blank";
    EXPECT_NE(lines[4].find(std::string(41, 'W')), std::string::npos)
        << "a field without a terminator reads all its bytes";
  }
}

TEST(FareaListOddTextTest, JsonGivesEveryByteOfATextBack) {
  TestBoard board;
  // Eight bytes: a NUL, a control byte, DEL, two high bytes, and the quote and backslash that JSON
  // must escape. They come back as 14 bytes, because the first two glyphs take three bytes each
  // and the next two take two.
  const std::string text("A\0\x01\x7F\x80\xFF\"\\", 8);
  board.writeDatabase({boardArea(text, 0, 0)});

  for (const bool utf8 : {true, false}) {
    const FareaResult result = runFareaWords({"list", board.base(), "--json"}, utf8);
    ASSERT_EQ(result.status, 0) << result.err;
    // JSON is UTF-8 whatever the locale: the glyphs, and the NUL as itself.
    EXPECT_EQ(parseJson(result.out)[0]["text1"].string(),
              std::string("A\0\u263A\u2302\u00C7\u00A0\"\\", 14));
  }
}

TEST(FareaListEdgeTest, AnEmptyBoardAndATrailingPieceGiveNoArea) {
  TestBoard board;
  // No whole record, only a piece shorter than one.
  board.writeDatabase({}, std::string(4095, 'x'));

  const FareaResult table = runFareaWords({"list", board.base()});
  EXPECT_EQ(table.status, 0) << table.err;
  // The piece is named, then that there is no area: headings alone would pass for a listing
  // cut short.
  const std::vector<std::string> lines = linesOf(table.out);
  ASSERT_EQ(lines.size(), 2u) << table.out;
  EXPECT_EQ(lines[0],
            "FAREA.DAT has a partial last record (4095 bytes): it is no area, and cdmark leaves it "
            "as it is.");
  EXPECT_EQ(lines[1], "FAREA.DAT holds no areas.");
  const FareaResult json = runFareaWords({"list", board.base(), "--json"});
  EXPECT_EQ(json.status, 0) << json.err;
  EXPECT_TRUE(parseJson(json.out).array().empty()) << json.out;
}

TEST(FareaListEdgeTest, AnEmptyDatabaseSaysItHoldsNoAreas) {
  TestBoard board;
  board.writeDatabase({});

  const FareaResult table = runFareaWords({"list", board.base()});
  EXPECT_EQ(table.status, 0) << table.err;
  // The complete output is compared, so headings or a further line would fail.
  EXPECT_EQ(table.out, "FAREA.DAT holds no areas.\n");
  EXPECT_EQ(table.err, "");
  const FareaResult json = runFareaWords({"list", board.base(), "--json"});
  EXPECT_EQ(json.status, 0) << json.err;
  EXPECT_TRUE(parseJson(json.out).array().empty()) << json.out;
}

TEST(FareaListEdgeTest, AreasBeyondOneTransferAreAllListedInOrder) {
  TestBoard board;
  std::vector<AreaRecord> areas;
  // Each area has its own text and CD number, so an area lost, doubled or swapped where one
  // transfer meets the next shows up.
  for (int n = 1; n <= 600; ++n) areas.push_back(boardArea("Area" + std::to_string(n), 0, n));
  board.writeDatabase(areas);

  const FareaResult result = runFareaWords({"list", board.base(), "--json"});
  ASSERT_EQ(result.status, 0) << result.err;
  const JsonValue list = parseJson(result.out);
  ASSERT_EQ(list.array().size(), 600u);
  for (int n = 1; n <= 600; ++n) {
    // ASSERT ends the test at the first wrong area, where EXPECT could report hundreds.
    ASSERT_EQ(list[static_cast<std::size_t>(n - 1)]["text1"].string(), "Area" + std::to_string(n));
    ASSERT_EQ(list[static_cast<std::size_t>(n - 1)]["offlineCd"].number(), n);
  }
}

TEST(FareaListRefusedBoardTest, SaysCdmarkRefusesTheBoardAndMarksNoArea) {
  // The blank in the directory name is the cause of the refusal. The areas themselves are the
  // ordinary two, and the listing still succeeds with status 0.
  TestBoard board("BO ARD");
  refused_boards::twoAreas(board);
  const FareaResult text = runFareaWords({"list", board.base()});
  ASSERT_EQ(text.status, 0) << text.err;
  const std::vector<std::string> lines = linesOf(text.out);
  // The refusal, the headings and two areas, so the eligible area is in lines[2].
  ASSERT_EQ(lines.size(), 4u) << text.out;
  EXPECT_NE(lines[0].find("\"Invalid command line parameter!\""), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("whatever the CD number: no area would be marked."), std::string::npos)
      << lines[0];
  EXPECT_NE(lines[2].find("eligible, but cdmark refuses the board"), std::string::npos) << lines[2];
  // The state ends its line, so this finds an area still shown as markable in spite of the notice
  // above it.
  EXPECT_EQ(text.out.find("  would be marked\n"), std::string::npos) << text.out;

  const JsonValue json = parseJson(runFareaWords({"list", board.base(), "--json"}).out);
  // JSON has no notice line; the refusal shows only in the state. An area without flag bit 1 stays
  // notEligible, as it would on any board.
  EXPECT_EQ(json.array().at(0)["state"].string(), "eligibleButRefused");
  EXPECT_EQ(json.array().at(1)["state"].string(), "notEligible");
}

TEST(FareaListRefusedBoardTest, AnOutsideInterpreterRefusesOnlyWhenComspecIsSet) {
  // The name alone is longer than the 43 characters a base path may have, so the result does not
  // depend on where the temporary directory lies.
  TestBoard board(refused_boards::kLongName);
  refused_boards::twoAreas(board);
  // Without COMSPEC the same board is listed as markable, which shows that its length matters only
  // to an outside interpreter.
  EXPECT_NE(runFareaWords({"list", board.base()}, true, false).out.find("would be marked"),
            std::string::npos);
  const FareaResult refused = runFareaWords({"list", board.base()}, true, true);
  if (host::kSystemSetsComspec) {
    // The system sets COMSPEC for every program, and the built-in COPY takes this board.
    EXPECT_NE(refused.out.find("would be marked"), std::string::npos) << refused.out;
    return;
  }
  EXPECT_NE(refused.out.find("cdmark would stop with Error 64 before the backup"),
            std::string::npos)
      << refused.out;
}

}  // namespace
}  // namespace cdmark::farea_test
