// The field accessors on the shared record. The layout fixture sets every field through its
// setter and compares the whole record with bytes placed at literal offsets, so a field that
// lands one byte off, or spills into its neighbour, shows as a difference.

#include "areadb/area_fields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "areadb/area_file.h"
#include "fakes/fake_file_system.h"
#include "support/case_names.h"
#include "support/raised_failure.h"

namespace cdmark {
namespace {

using namespace std::string_literals;
using Bytes = std::vector<std::uint8_t>;
using testing::raisedFailure;

constexpr const char* kBase = "C:\\BBS";
constexpr const char* kDatabase = "C:\\BBS\\MWORK\\FAREA.DAT";

// Gives each test an area file over a fake file system that holds the database's directory but no
// database. Tests that need the file call openAreaFile, which creates it; the accessors themselves
// work on the shared record in memory.
class AreaFieldsTest : public ::testing::Test {
 protected:
  AreaFieldsTest() : area(files, kBase) { files.addDirectory("C:\\BBS\\MWORK"); }

  AreaRecord& record() { return *area.sharedRecord(); }
  Bytes bytes() { return {record().bytes.begin(), record().bytes.end()}; }
  void fill(std::uint8_t value) { record().bytes.fill(value); }
  // The five flags share this one byte, with the offline flag at bit 3 (0x08).
  std::uint8_t& flags() { return record().bytes[1262]; }

  // Declared before area, which is constructed with it and closes its files through it when
  // destroyed.
  fakes::FakeFileSystem files;
  AreaFile area;
};

// Lays out a text field as the setters must: the text, a zero byte, then spaces to the end. "one"
// in 41 bytes gives three letters, 0x00 at offset 3 and 37 spaces. The text must be shorter than
// size, or the zero byte lands in the next field.
void putText(Bytes& record, std::size_t offset, std::size_t size, const std::string& text) {
  std::fill_n(record.begin() + static_cast<std::ptrdiff_t>(offset), size, ' ');
  std::copy(text.begin(), text.end(), record.begin() + static_cast<std::ptrdiff_t>(offset));
  record[offset + text.size()] = 0x00;
}

TEST_F(AreaFieldsTest, EverySetterWritesItsOwnBytesAndNothingElse) {
  // A filler that no setter writes here, so that bytes outside the fields, such as 1263 to 1271,
  // show any stray write.
  fill(0xEE);
  // The setters may shorten the text they are given, so they need a variable and not a literal.
  Text text;
  text = "one";
  setText1(area, text);
  text = "two";
  setText2(area, text);
  text = "three";
  setText3(area, text);
  text = "four";
  setText4(area, text);
  text = "five";
  setText5(area, text);
  text = "six";
  setText6(area, text);
  for (std::int16_t entry = 1; entry <= 10; ++entry) {
    text = "entry" + std::to_string(entry);
    setTextArray(area, entry, text);
  }
  setNumber1(area, 0x0102);
  setNumber2(area, 0x0304);
  setNumber3(area, 1);
  // Cleared first because a flag setter keeps the other bits: over 0xEE the filler's own bits
  // would remain in the result.
  flags() = 0x00;
  setFlagBit0(area, 1);
  setFlagBit2(area, 1);
  setFlagBit4(area, 1);
  setOfflineCd(area, 0x0506);

  Bytes expected(4096, 0xEE);
  putText(expected, 0, 41, "one");
  putText(expected, 41, 81, "two");
  putText(expected, 122, 81, "three");
  putText(expected, 203, 81, "four");
  putText(expected, 284, 81, "five");
  putText(expected, 365, 81, "six");
  for (std::size_t entry = 1; entry <= 10; ++entry) {
    // Entries count from 1, so the tenth starts at 446 + 81 * 9 = 1175 and ends at 1255, right
    // before the first number.
    putText(expected, 446 + 81 * (entry - 1), 81, "entry" + std::to_string(entry));
  }
  // Numbers are stored low byte first: 0x0102 becomes 02 01.
  expected[1256] = 0x02;
  expected[1257] = 0x01;
  expected[1258] = 0x04;
  expected[1259] = 0x03;
  expected[1260] = 0x01;
  expected[1261] = 0x00;
  // Bits 0, 2 and 4 together: 0x01 + 0x04 + 0x10 = 0x15.
  expected[1262] = 0x15;
  expected[1272] = 0x06;
  expected[1273] = 0x05;
  EXPECT_EQ(bytes(), expected);
}

TEST_F(AreaFieldsTest, EveryGetterReadsItsOwnBytes) {
  Bytes image(4096, 0x00);
  putText(image, 0, 41, "one");
  putText(image, 365, 81, "six");
  putText(image, 446 + 81 * 9, 81, "tenth");
  // FE FF read low byte first is 0xFFFE, which is -2 as a signed 16-bit number; 10 27 below is
  // 0x2710, or 10000.
  image[1256] = 0xFE;
  image[1257] = 0xFF;
  image[1258] = 0x10;
  image[1259] = 0x27;
  image[1260] = 0x01;
  // 0x1A is 0x02 + 0x08 + 0x10, so bits 1, 3 and 4 are set and bits 0 and 2 are clear.
  image[1262] = 0x1A;
  image[1272] = 0x0F;
  image[1273] = 0x27;
  std::copy(image.begin(), image.end(), record().bytes.begin());

  EXPECT_EQ(getText1(area), "one");
  EXPECT_EQ(getText6(area), "six");
  EXPECT_EQ(getTextArray(area, 10), "tenth");
  // Entry 9 is still all zero bytes in the image; it has to read as empty and not run on into the
  // tenth.
  EXPECT_EQ(getTextArray(area, 9), "");
  EXPECT_EQ(getNumber1(area), -2);
  EXPECT_EQ(getNumber2(area), 10000);
  EXPECT_EQ(getNumber3(area), 1);
  EXPECT_EQ(getFlagBit0(area), 0);
  EXPECT_EQ(getFlagBit1(area), 1);
  EXPECT_EQ(getFlagBit2(area), 0);
  EXPECT_EQ(getOfflineFlag(area), 1);
  EXPECT_EQ(getFlagBit4(area), 1);
  EXPECT_EQ(getOfflineCd(area), 9999);
}

TEST_F(AreaFieldsTest, BlankRecordReadsAsEmptyTextsAndZeros) {
  record() = blankAreaRecord();
  for (const auto get : {getText1, getText2, getText3, getText4, getText5, getText6}) {
    EXPECT_EQ(get(area), "");
  }
  for (std::int16_t entry = 1; entry <= 10; ++entry) EXPECT_EQ(getTextArray(area, entry), "");
  for (const auto get : {getNumber1, getNumber2, getNumber3, getOfflineCd, getFlagBit0, getFlagBit1,
                         getFlagBit2, getOfflineFlag, getFlagBit4}) {
    EXPECT_EQ(get(area), 0);
  }
}

TEST_F(AreaFieldsTest, FortyCharactersFillText1AndLeaveTheCallersTextAlone) {
  fill(0xEE);
  // Forty characters are the most the 41-byte field holds beside its zero byte, which lands at
  // offset 40; offset 41 already belongs to the second text.
  Text text(40, 'q');
  setText1(area, text);
  EXPECT_EQ(text, Text(40, 'q'));
  EXPECT_EQ(record().bytes[39], 'q');
  EXPECT_EQ(record().bytes[40], 0x00);
  EXPECT_EQ(record().bytes[41], 0xEE);
  EXPECT_EQ(getText1(area), text);
}

TEST_F(AreaFieldsTest, LongerTextIsCutAndSoIsTheCallersText) {
  // One character too many: the 41st is dropped from the record and from the caller's variable
  // alike. The 81-byte fields cut at 80 in the same way.
  Text text = Text(40, 'q') + "!";
  setText1(area, text);
  EXPECT_EQ(text, Text(40, 'q'));
  Text longer(100, 'w');
  setText6(area, longer);
  EXPECT_EQ(longer, Text(80, 'w'));
  EXPECT_EQ(getText6(area), Text(80, 'w'));
}

TEST_F(AreaFieldsTest, EmptyTextStoresTheBlankField) {
  // Without the filler the field could match the blank one even if the setter had stored nothing.
  fill(0xEE);
  Text empty;
  setText2(area, empty);
  const AreaRecord blank = blankAreaRecord();
  EXPECT_TRUE(
      std::equal(blank.bytes.begin() + 41, blank.bytes.begin() + 122, record().bytes.begin() + 41));
}

TEST_F(AreaFieldsTest, SpacesAroundATextDoNotComeBackButInnerOnesDo) {
  Text text = "  two  words ";
  setText3(area, text);
  EXPECT_EQ(text, "  two  words ");
  EXPECT_EQ(getText3(area), "two  words");
  // The s suffix keeps all five characters; a plain literal would end at the inner zero byte.
  // Reading must not stop at that byte either.
  Text withNul = "ab\0cd"s;
  setText4(area, withNul);
  EXPECT_EQ(getText4(area), "ab\0cd"s);
}

TEST_F(AreaFieldsTest, TextArrayOutsideOneToTenReadsEmptyAndStoresNothing) {
  Text text;
  // With all ten entries filled, an index that strays into a neighbouring entry reads "x" and not
  // the expected empty text.
  for (std::int16_t entry = 1; entry <= 10; ++entry) {
    text = "x";
    setTextArray(area, entry, text);
  }
  for (const std::int16_t index : {0, 11, -1, 32767}) EXPECT_EQ(getTextArray(area, index), "");

  const Bytes before = bytes();
  // The text is cut to 80 characters even though index 11 stores nothing, so a caller sees the
  // same change whether or not the index is valid.
  Text hundred(100, 'h');
  setTextArray(area, 11, hundred);
  EXPECT_EQ(bytes(), before);
  EXPECT_EQ(hundred, Text(80, 'h'));
}

// One call of a flag setter: the flag byte before it, the value passed, and the whole byte
// expected afterwards, so that a change to a neighbouring bit fails the case too.
struct FlagCase {
  const char* what;
  std::function<void(AreaFile&, std::int16_t)> set;
  std::uint8_t before;
  std::int16_t value;
  std::uint8_t after;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FlagCase; otherwise failures print the parameter's raw bytes.
void PrintTo(const FlagCase& c, std::ostream* out) { *out << c.what; }

class FlagSetterTest : public AreaFieldsTest, public ::testing::WithParamInterface<FlagCase> {};

// A value other than 0 or 1 must leave the byte as it was. 256 is among the cases because its low
// byte is 0: it would pass for a valid value if narrowed to a byte.
TEST_P(FlagSetterTest, ChangesOnlyItsBitAndOnlyForZeroOrOne) {
  flags() = GetParam().before;
  GetParam().set(area, GetParam().value);
  EXPECT_EQ(flags(), GetParam().after) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    AreaFlags, FlagSetterTest,
    ::testing::Values(FlagCase{"offline on a linked area", setOfflineFlag, 0x02, 1, 0x0A},
                      FlagCase{"offline cleared among all bits", setOfflineFlag, 0xFF, 0, 0xF7},
                      FlagCase{"offline with 2", setOfflineFlag, 0x02, 2, 0x02},
                      FlagCase{"offline with -1", setOfflineFlag, 0x02, -1, 0x02},
                      FlagCase{"offline with 2 when set", setOfflineFlag, 0xFF, 2, 0xFF},
                      FlagCase{"bit 0 set", setFlagBit0, 0xE0, 1, 0xE1},
                      FlagCase{"bit 0 cleared", setFlagBit0, 0xFF, 0, 0xFE},
                      FlagCase{"bit 1 set", setFlagBit1, 0xE0, 1, 0xE2},
                      FlagCase{"bit 1 cleared", setFlagBit1, 0xFF, 0, 0xFD},
                      FlagCase{"bit 2 set", setFlagBit2, 0xE0, 1, 0xE4},
                      FlagCase{"bit 2 cleared", setFlagBit2, 0xFF, 0, 0xFB},
                      FlagCase{"bit 4 set", setFlagBit4, 0xE0, 1, 0xF0},
                      FlagCase{"bit 4 cleared", setFlagBit4, 0xFF, 0, 0xEF},
                      FlagCase{"bit 4 with 256", setFlagBit4, 0x00, 256, 0x00}),
    case_names::whatOf<FlagCase>);

TEST_F(AreaFieldsTest, FlagGettersAnswerOnlyZeroOrOne) {
  // Bit 3 alone: the getter must answer 1 and not the masked value 8.
  flags() = 0x08;
  EXPECT_EQ(getOfflineFlag(area), 1);
  EXPECT_EQ(getFlagBit1(area), 0);
  flags() = 0xF7;
  EXPECT_EQ(getOfflineFlag(area), 0);
  flags() = 0xFF;
  for (const auto get : {getFlagBit0, getFlagBit1, getFlagBit2, getOfflineFlag, getFlagBit4}) {
    EXPECT_EQ(get(area), 1);
  }
}

TEST_F(AreaFieldsTest, Number3TakesOnlyZeroOrOne) {
  setNumber3(area, 1);
  // 2 and -1 are ignored and the stored 1 stays; the 0 at the end shows that a valid value still
  // gets through.
  setNumber3(area, 2);
  EXPECT_EQ(getNumber3(area), 1);
  setNumber3(area, -1);
  EXPECT_EQ(getNumber3(area), 1);
  setNumber3(area, 0);
  EXPECT_EQ(getNumber3(area), 0);
}

TEST_F(AreaFieldsTest, ANumberSetterLeavesItsNeighboursAlone) {
  setNumber1(area, -300);
  setNumber3(area, 1);
  // Set last, after the numbers on both sides of it: bytes 1258 and 1259 lie between -300 at 1256
  // and the 1 at 1260.
  setNumber2(area, 7);
  EXPECT_EQ(getNumber2(area), 7);
  EXPECT_EQ(getNumber1(area), -300);
  EXPECT_EQ(getNumber3(area), 1);
}

TEST_F(AreaFieldsTest, OfflineCdTakesAnySixteenBitValue) {
  // The setter applies no range of its own: -1 is stored as FF FF, and the bytes on either side
  // keep the zeros of the fresh record.
  setOfflineCd(area, -1);
  EXPECT_EQ(record().bytes[1272], 0xFF);
  EXPECT_EQ(record().bytes[1273], 0xFF);
  EXPECT_EQ(getOfflineCd(area), -1);
  EXPECT_EQ(record().bytes[1271], 0x00);
  EXPECT_EQ(record().bytes[1274], 0x00);
}

TEST_F(AreaFieldsTest, WriteBlankAreaBelowOneDoesNothing) {
  fill(0xEE);
  // Opened first, so that a missing file cannot be what holds the write back.
  area.openAreaFile();
  for (const std::int16_t n : {0, -1, -32768}) writeBlankArea(area, n);
  EXPECT_EQ(bytes(), Bytes(4096, 0xEE));
  EXPECT_EQ(files.callCount(fakes::FileCall::writeAt), 0);
}

TEST_F(AreaFieldsTest, WriteBlankAreaWritesTheBlankRecordAndKeepsItShared) {
  fill(0xEE);
  area.openAreaFile();
  // Record 2 starts at byte 4096, so writing it into the newly created, empty file makes the file
  // 8192 bytes long.
  writeBlankArea(area, 2);
  const AreaRecord blank = blankAreaRecord();
  const Bytes blankBytes(blank.bytes.begin(), blank.bytes.end());
  EXPECT_EQ(bytes(), blankBytes);
  const Bytes file = files.fileBytes(kDatabase);
  ASSERT_EQ(file.size(), 8192u);
  EXPECT_EQ(Bytes(file.begin() + 4096, file.end()), blankBytes);
  EXPECT_EQ(area.openFileCount(), 1u);  // neither opened nor closed
}

TEST_F(AreaFieldsTest, WriteBlankAreaFailsAtItsOwnPlaces) {
  const auto closed = raisedFailure([&] { writeBlankArea(area, 1); });
  ASSERT_TRUE(closed);
  EXPECT_EQ(closed->code, FailureCode::badFileNumber);
  EXPECT_EQ(closed->location, FailureLocation::blankWriteNoFile);

  area.openAreaFile();
  // The first write succeeds but moves no bytes, which has to count as a full disk.
  files.shortWrite(1, 0);
  const auto full = raisedFailure([&] { writeBlankArea(area, 1); });
  ASSERT_TRUE(full);
  EXPECT_EQ(full->code, FailureCode::diskFull);
  EXPECT_EQ(full->location, FailureLocation::blankWriteTransfer);
}

TEST_F(AreaFieldsTest, AnAreaFileWithoutItsSharedRecordFailsWith211) {
  // The move hands the shared record to taken and leaves area with a null one, the state the rest
  // of the test works on.
  AreaFile taken(std::move(area));
  ASSERT_EQ(area.sharedRecord(), nullptr);  // NOLINT(bugprone-use-after-move): the case itself
  Text text = "x";
  // Index 11 and value 5 would be ignored with a record present. Here they must fail as well, so
  // the record is checked before the argument.
  const std::vector<std::function<void()>> uses = {
      [&] { getOfflineCd(area); },      [&] { setOfflineFlag(area, 1); },
      [&] { setText1(area, text); },    [&] { getTextArray(area, 11); },
      [&] { writeBlankArea(area, 1); }, [&] { setNumber3(area, 5); }};
  for (const auto& use : uses) {
    const auto failure = raisedFailure(use);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, FailureCode::noSharedRecord);
    EXPECT_EQ(failure->location, FailureLocation::accessorNoRecord);
  }
  // With the file open, the read lacks nothing but the record, and it reports that at a place of
  // its own and not at the accessors' one.
  area.openAreaFile();
  const auto read = raisedFailure([&] { area.readArea(1); });
  ASSERT_TRUE(read);
  EXPECT_EQ(read->code, FailureCode::noSharedRecord);
  EXPECT_EQ(read->location, FailureLocation::readNoRecord);
  EXPECT_NE(taken.sharedRecord(), nullptr);
}

}  // namespace
}  // namespace cdmark
