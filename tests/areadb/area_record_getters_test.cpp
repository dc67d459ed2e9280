// The shared record's getters are the record getters on the record the AreaFile holds: on
// records full of arbitrary bytes, each pair agrees field by field, and a record the caller
// holds is read, not the shared one.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "areadb/area_fields.h"
#include "areadb/area_file.h"
#include "fakes/fake_file_system.h"

namespace cdmark {
namespace {

// Fills records with a repeatable byte pattern and reads each field twice, once through the getter
// that takes an AreaFile and once through its record_fields twin that takes an AreaRecord.
// patterned supplies the bytes, the GetterPair tables hold the twins, and the record is copied in
// through sharedRecord before the comparison starts. The later tests give the two records
// different contents, or check that text1View points into the record itself. No test opens an
// area; the records are filled directly.
AreaRecord patterned(std::uint8_t seed) {
  AreaRecord record;
  for (std::size_t i = 0; i < record.bytes.size(); ++i) {
    // The product alone would repeat every 256 bytes, so the shifted index is mixed in to make
    // fields 256 bytes apart differ. With seed 0, byte 0 is 0 and byte 256 is 0 ^ 32 = 32. The
    // cast keeps the low eight bits.
    record.bytes[i] = static_cast<std::uint8_t>((i * 31 + seed * 17) ^ (i >> 3));
  }
  return record;
}

// Value is the type both results are converted to, which lets one loop compare getters of the same
// kind.
template <typename Value>
struct GetterPair {
  const char* name;
  std::function<Value(const AreaFile&)> onFile;
  std::function<Value(const AreaRecord&)> onRecord;
};

TEST(AreaRecordGettersTest, AgreeWithTheSharedRecordGettersOnEveryField) {
  using Texts = GetterPair<Text>;
  using Numbers = GetterPair<std::int16_t>;
  const Texts texts[] = {
      {"text1", [](const AreaFile& f) { return getText1(f); },
       [](const AreaRecord& r) { return record_fields::getText1(r); }},
      {"text2", [](const AreaFile& f) { return getText2(f); },
       [](const AreaRecord& r) { return record_fields::getText2(r); }},
      {"text3", [](const AreaFile& f) { return getText3(f); },
       [](const AreaRecord& r) { return record_fields::getText3(r); }},
      {"text4", [](const AreaFile& f) { return getText4(f); },
       [](const AreaRecord& r) { return record_fields::getText4(r); }},
      {"text5", [](const AreaFile& f) { return getText5(f); },
       [](const AreaRecord& r) { return record_fields::getText5(r); }},
      {"text6", [](const AreaFile& f) { return getText6(f); },
       [](const AreaRecord& r) { return record_fields::getText6(r); }},
  };
  // Flag bits and the offline CD number are compared as 16-bit values too, so they share this
  // table with the plain numbers.
  const Numbers numbers[] = {
      {"number1", [](const AreaFile& f) { return getNumber1(f); },
       [](const AreaRecord& r) { return record_fields::getNumber1(r); }},
      {"number2", [](const AreaFile& f) { return getNumber2(f); },
       [](const AreaRecord& r) { return record_fields::getNumber2(r); }},
      {"number3", [](const AreaFile& f) { return getNumber3(f); },
       [](const AreaRecord& r) { return record_fields::getNumber3(r); }},
      {"flagBit0", [](const AreaFile& f) { return getFlagBit0(f); },
       [](const AreaRecord& r) { return record_fields::getFlagBit0(r); }},
      {"flagBit1", [](const AreaFile& f) { return getFlagBit1(f); },
       [](const AreaRecord& r) { return record_fields::getFlagBit1(r); }},
      {"flagBit2", [](const AreaFile& f) { return getFlagBit2(f); },
       [](const AreaRecord& r) { return record_fields::getFlagBit2(r); }},
      {"offlineFlag", [](const AreaFile& f) { return getOfflineFlag(f); },
       [](const AreaRecord& r) { return record_fields::getOfflineFlag(r); }},
      {"flagBit4", [](const AreaFile& f) { return getFlagBit4(f); },
       [](const AreaRecord& r) { return record_fields::getFlagBit4(r); }},
      {"offlineCd", [](const AreaFile& f) { return getOfflineCd(f); },
       [](const AreaRecord& r) { return record_fields::getOfflineCd(r); }},
  };

  fakes::FakeFileSystem files;
  AreaFile area(files, "C:\\BBS");
  for (std::uint8_t seed = 0; seed < 8; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const AreaRecord record = patterned(seed);
    *area.sharedRecord() = record;
    for (const Texts& getter : texts) {
      EXPECT_EQ(getter.onRecord(record), getter.onFile(area)) << getter.name;
    }
    for (const Numbers& getter : numbers) {
      EXPECT_EQ(getter.onRecord(record), getter.onFile(area)) << getter.name;
    }
    // Entries count from 1, so -1 and 0 lie below the first one. Only agreement is asked for here,
    // not what an index outside the array gives.
    for (const std::int16_t index : {-1, 0, 1, 5, 10, 11}) {
      EXPECT_EQ(record_fields::getTextArray(record, index), getTextArray(area, index))
          << "entry " << index;
    }
  }
}

TEST(AreaRecordGettersTest, ReadTheRecordGivenNotTheSharedOne) {
  fakes::FakeFileSystem files;
  AreaFile area(files, "C:\\BBS");
  // The shared record is all zero bytes, so a getter that read it by mistake would give an empty
  // text or 0 instead of the values set below.
  area.sharedRecord()->bytes.fill(0x00);
  AreaRecord own = blankAreaRecord();
  const char name[] = "Own";
  // Only the three letters are copied, without a NUL; the text ends at "Own" because the blank
  // padding behind it is trimmed.
  std::copy(name, name + 3, own.bytes.begin());
  // 0x0A sets bits 1 and 3: bit 1 is read by getFlagBit1, bit 3 by getOfflineFlag.
  own.bytes[1262] = 0x0A;
  // The low byte comes first, so 0x34 then 0x12 reads as 0x1234.
  own.bytes[1272] = 0x34;
  own.bytes[1273] = 0x12;

  EXPECT_EQ(record_fields::getText1(own), "Own");
  EXPECT_EQ(record_fields::getFlagBit1(own), 1);
  EXPECT_EQ(record_fields::getOfflineFlag(own), 1);
  EXPECT_EQ(record_fields::getOfflineCd(own), 0x1234);
  EXPECT_EQ(getOfflineCd(area), 0);
}

// The view is the getter's text where it lies, so it reads the record the caller holds in place.
TEST(AreaRecordGettersTest, Text1ViewIsGetText1InPlace) {
  for (std::uint8_t seed = 0; seed < 8; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const AreaRecord record = patterned(seed);
    const std::string_view view = record_fields::text1View(record);
    EXPECT_EQ(Text(view), record_fields::getText1(record));
    // Both ends must lie inside the first text field, which a view of a temporary copy would fail.
    // An empty view has to point there as well.
    EXPECT_GE(static_cast<const void*>(view.data()), static_cast<const void*>(record.bytes.data()));
    EXPECT_LE(static_cast<const void*>(view.data() + view.size()),
              static_cast<const void*>(record.bytes.data() + area_layout::kText1.size));
  }
  AreaRecord spaced = blankAreaRecord();
  const char name[] = "  Padded name";
  // sizeof counts the literal's NUL, so one is taken off and 13 characters are copied. The view
  // then starts two bytes in.
  std::copy(name, name + sizeof name - 1, spaced.bytes.begin());
  EXPECT_EQ(record_fields::text1View(spaced), "Padded name");
}

}  // namespace
}  // namespace cdmark
