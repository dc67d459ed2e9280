// farea diff between a FAREA.DAT and a FAREA.002 made in the test: no difference, every kind of
// field change reported once by name with both values, areas in one file only, and the JSON
// form parsed back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "farea/farea_board.h"
#include "farea/json_value.h"

namespace cdmark::farea_test {
namespace {

// One reported change as three texts, so that numbers and strings compare alike. For the filler,
// before holds the count of differing bytes and after the offset of the first one.
struct Change {
  std::string field;
  std::string before;
  std::string after;
  bool operator==(const Change&) const = default;
};

// GoogleTest uses this operator to print both lists when they are not equal.
std::ostream& operator<<(std::ostream& out, const Change& change) {
  return out << change.field << ": " << change.before << " -> " << change.after;
}

// Tries the value as a number first; a JSON string makes number() throw std::bad_variant_access
// and is then taken as it is. So 12 becomes "12" and "AB" stays "AB".
std::string valueText(const JsonValue& value) {
  try {
    return std::to_string(value.number());
  } catch (const std::bad_variant_access&) {
    return value.string();
  }
}

// The filler entry carries differingBytes and firstOffset in place of two values, so it has to be
// told apart before before and after are read.
std::vector<Change> changesOf(const JsonValue& area) {
  std::vector<Change> changes;
  for (const JsonValue& change : area["changes"].array()) {
    if (change["field"].string() == "filler") {
      changes.push_back({"filler", std::to_string(change["differingBytes"].number()),
                         std::to_string(change["firstOffset"].number())});
    } else {
      changes.push_back(
          {change["field"].string(), valueText(change["before"]), valueText(change["after"])});
    }
  }
  return changes;
}

TEST(FareaDiffTest, AnUnchangedBoardHasNoDifferenceAndExitsZero) {
  TestBoard board;
  // Both files are written from this one list, so they agree in every byte.
  const std::vector<AreaRecord> areas = {boardArea("One", kFlagBit1, 0), boardArea("Two", 0, 4)};
  board.writeDatabase(areas);
  board.writeBackup(areas);

  const FareaResult result = runFareaWords({"diff", board.base()});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("no area differs."), std::string::npos) << result.out;
  const FareaResult json = runFareaWords({"diff", board.base(), "--json"});
  EXPECT_EQ(json.status, 0);
  EXPECT_TRUE(parseJson(json.out)["changed"].array().empty());
}

TEST(FareaDiffTest, EveryKindOfFieldChangeIsNamedWithBothValues) {
  TestBoard board;
  const AreaRecord before = boardArea("Before", kFlagBit1 | 0x80, 0);
  AreaRecord after = before;
  // The NUL is written on purpose: it replaces the last letter of "Before", without which the text
  // would read "Aftere".
  putBytes(after, offset::text1, std::string("After\0", 6));
  putBytes(after, offset::text2, std::string("\0\0", 2));  // other bytes, the same empty text
  after.bytes[offset::textArray10] = '\x84';
  putInt16(after, offset::number2, -7);
  // One byte yields three changes: flagBit0 and offlineFlag go from 0 to 1, and bit7 from 1 to 0.
  // flagBit1 is set on both sides and must not be reported.
  after.bytes[offset::areaFlags] = kFlagBit1 | kOfflineFlag | 0x01;  // bit7 cleared
  // Index 8 is the ninth byte, reported as byteFields[9] because the names count from 1. Its
  // values appear as two hexadecimal digits.
  after.bytes[offset::byteFields + 8] = 0xAB;
  putInt16(after, offset::offlineCd, 12);
  // Two changed filler bytes far apart must give a single entry, with the count 2 and the offset
  // of the first, counted from the start of the record.
  after.bytes[offset::filler + 10] = 'x';
  after.bytes[offset::filler + 2000] = 'y';
  // An equal first area shows that it is left out of the result and that the changed one still
  // keeps its number, 2.
  board.writeBackup({boardArea("Same", 0, 0), before});
  board.writeDatabase({boardArea("Same", 0, 0), after});

  const FareaResult result = runFareaWords({"diff", board.base(), "--json"});
  ASSERT_EQ(result.status, 1) << result.err;
  const JsonValue diff = parseJson(result.out);
  ASSERT_EQ(diff["changed"].array().size(), 1u);
  const JsonValue& area = diff["changed"][0];
  EXPECT_EQ(area["area"].number(), 2);
  EXPECT_EQ(area["text1"].string(), "After");
  // The vectors are compared in order, so this list also fixes the sequence in which fields are
  // reported.
  const std::vector<Change> expected = {
      {"text1", "Before", "After"},
      {"text2", "", ""},
      {"textArray[10]", "", "\u00E4"},
      {"number2", "0", "-7"},
      {"flagBit0", "0", "1"},
      {"offlineFlag", "0", "1"},
      {"bit7", "1", "0"},
      {"byteFields[9]", "00", "AB"},
      {"offlineCd", "0", "12"},
      {"filler", "2", std::to_string(offset::filler + 10)},
  };
  EXPECT_EQ(changesOf(area), expected);

  // The same board as text: the heading carries the area's text from the database, "After", and
  // the text2 change needs a remark because both of its values look alike.
  const FareaResult text = runFareaWords({"diff", board.base()});
  EXPECT_EQ(text.status, 1);
  EXPECT_NE(text.out.find("area 2  After\n  text1          \"Before\" -> \"After\"\n"),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("(same text, other bytes)"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("  offlineCd      0 -> 12\n"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("1 area changed."), std::string::npos) << text.out;
}

TEST(FareaDiffTest, AreasInOneFileOnlyAreListedAsSuch) {
  TestBoard board;
  board.writeBackup({boardArea("A", 0, 0), boardArea("B", 0, 0)});
  // The backup ends at area 2, so areas 3 and 4 are in the database only. Areas 1 and 2 are equal,
  // yet the exit status is 1.
  board.writeDatabase(
      {boardArea("A", 0, 0), boardArea("B", 0, 0), boardArea("C", 0, 0), boardArea("D", 0, 0)});

  const FareaResult grown = runFareaWords({"diff", board.base(), "--json"});
  EXPECT_EQ(grown.status, 1);
  const JsonValue diff = parseJson(grown.out);
  EXPECT_EQ(diff["databaseAreas"].number(), 4);
  EXPECT_EQ(diff["backupAreas"].number(), 2);
  ASSERT_EQ(diff["onlyInDatabase"].array().size(), 2u);
  EXPECT_EQ(diff["onlyInDatabase"][0].number(), 3);
  EXPECT_TRUE(diff["onlyInBackup"].array().empty());

  // Writing again cuts the database to one area while the backup keeps two, which turns the case
  // round.
  board.writeDatabase({boardArea("A", 0, 0)});
  const FareaResult shrunk = runFareaWords({"diff", board.base()});
  EXPECT_EQ(shrunk.status, 1);
  EXPECT_NE(shrunk.out.find("area 2  only in FAREA.002\n"), std::string::npos) << shrunk.out;
}

TEST(FareaDiffTest, AMissingBackupIsReportedAndNotCreated) {
  TestBoard board;
  board.writeDatabase({boardArea("A", 0, 0)});

  const FareaResult result = runFareaWords({"diff", board.base()});
  // A missing file has its own status, 53, apart from 0 for equal and 1 for different. The message
  // goes to the error text and leaves the output empty.
  EXPECT_EQ(result.status, 53);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("FAREA.002"), std::string::npos) << result.err;
  // Looks at the disk as well, since an open that creates its file would leave an empty FAREA.002
  // behind.
  EXPECT_FALSE(std::filesystem::exists(board.backup()));
}

}  // namespace
}  // namespace cdmark::farea_test
