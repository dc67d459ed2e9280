// The catalogue names each field once and lists them in record order, each where the accessors
// find it.

#include "areadb/field_catalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "areadb/area_fields.h"
#include "fakes/fake_file_system.h"

namespace cdmark {
namespace {

// Checks the catalogue's tables against the record layout and against the AreaFile setters. The
// first two tests walk the tables themselves, for gaps and for repeated names. The last one writes
// through the setters and reads the same shared record back through catalogue entries picked by
// position, so reordering a table breaks it.
TEST(FieldCatalogueTest, TextFieldsFollowOneAnotherInRecordOrderWithoutAGap) {
  std::size_t next = 0;
  for (const field_catalogue::NamedText& text : field_catalogue::kTextFields) {
    SCOPED_TRACE(std::string(text.name));
    EXPECT_EQ(text.field.place().offset, next);
    next = text.field.place().offset + text.field.place().size;
  }
  // The last text field must end exactly where the first number begins.
  EXPECT_EQ(next, area_layout::kNumber1Offset);
}

// insert reports false for a name already present. One set serves all the tables, so a name shared
// between a text and a flag fails too.
TEST(FieldCatalogueTest, EveryNameIsGivenOnce) {
  std::set<std::string_view> names;
  for (const auto& text : field_catalogue::kTextFields) EXPECT_TRUE(names.insert(text.name).second);
  for (const auto& number : field_catalogue::kNumbers) {
    EXPECT_TRUE(names.insert(number.name).second);
  }
  for (const auto& flag : field_catalogue::kFlagBits) EXPECT_TRUE(names.insert(flag.name).second);
  EXPECT_TRUE(names.insert(field_catalogue::kOfflineCd.name).second);
}

// What a view reads through the catalogue is what the shared record's getters give.
TEST(FieldCatalogueTest, ItsFieldsAreTheOnesTheAccessorsWrite) {
  fakes::FakeFileSystem files;
  AreaFile area(files, "C:\\BBS");
  Text text = "second";
  setText2(area, text);
  Text entry = "entry 7";
  setTextArray(area, 7, entry);
  // A negative value shows that the sign survives the round trip.
  setNumber2(area, -12);
  setOfflineFlag(area, 1);
  setOfflineCd(area, CdNumber(77));
  const AreaRecord& record = *area.sharedRecord();
  EXPECT_EQ(field_catalogue::kTextFields[1].field.get(record), "second");
  // Array entries follow the plain texts and count from 1, while the table counts from 0, so entry
  // 7 is at kPlainTextCount + 6.
  EXPECT_EQ(field_catalogue::kTextFields[field_catalogue::kPlainTextCount + 6].field.get(record),
            "entry 7");
  EXPECT_EQ(field_catalogue::kNumbers[1].field.get(record), -12);
  EXPECT_EQ(field_catalogue::kFlagBits[3].field.get(record), 1);
  EXPECT_EQ(field_catalogue::kOfflineCd.field.get(record), 77);
}

}  // namespace
}  // namespace cdmark
