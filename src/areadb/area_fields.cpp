/*
 * Gives each field of an area record a getter and, on the shared record, a setter, both working
 * through one compile-time field description taken from the catalogue. A getter on an AreaFile
 * finds the shared record through recordOf and hands it to the record_fields getter of the same
 * name; a setter applies the field description to that record directly. Values therefore come from
 * whatever the last read or setter left in memory, and a change reaches the file only with a later
 * writeArea. writeBlankArea does both steps itself, replacing the whole shared record before
 * writing it.
 */
#include "areadb/area_fields.h"

#include "areadb/field_catalogue.h"
#include "areadb/field_kinds.h"
#include "failure/run_end.h"

namespace cdmark {
namespace {

namespace layout = area_layout;
using field_kinds::TextField;

// Getter and setter share these constants, so a field changed in the catalogue changes for both at
// once. The textArray entries have none here because their index is known only at run time.
constexpr TextField kText1 = field_catalogue::kText1.field;
constexpr TextField kText2 = field_catalogue::kText2.field;
constexpr TextField kText3 = field_catalogue::kText3.field;
constexpr TextField kText4 = field_catalogue::kText4.field;
constexpr TextField kText5 = field_catalogue::kText5.field;
constexpr TextField kText6 = field_catalogue::kText6.field;

constexpr field_kinds::Int16Field kNumber1 = field_catalogue::kNumber1.field;
constexpr field_kinds::Int16Field kNumber2 = field_catalogue::kNumber2.field;
constexpr field_kinds::Int16Field kNumber3 = field_catalogue::kNumber3.field;
constexpr field_kinds::Int16Field kOfflineCd = field_catalogue::kOfflineCd.field;

constexpr field_kinds::FlagBit kFlagBit0 = field_catalogue::kFlagBit0.field;
constexpr field_kinds::FlagBit kFlagBit1 = field_catalogue::kFlagBit1.field;
constexpr field_kinds::FlagBit kFlagBit2 = field_catalogue::kFlagBit2.field;
constexpr field_kinds::FlagBit kOfflineFlag = field_catalogue::kOfflineFlag.field;
constexpr field_kinds::FlagBit kFlagBit4 = field_catalogue::kFlagBit4.field;

// Indexes count from 1, so 0 and anything past the last entry are refused: with ten entries, 1 and
// 10 pass, 0 and 11 do not.
bool isTextArrayIndex(std::int16_t index) {
  return index >= 1 && index <= layout::kTextArrayEntries;
}

// Needed for number3 alone, which is stored as a plain 16-bit field although it takes only two
// values.
bool isZeroOrOne(std::int16_t value) { return value == 0 || value == 1; }

// raiseFailure does not come back, so the dereference below is reached only with a record present.
// The pointer is null only once the AreaFile has been moved from.
AreaRecord& recordOf(AreaFile& file) {
  AreaRecord* record = file.sharedRecord();
  if (record == nullptr)
    raiseFailure(FailureCode::noSharedRecord, FailureLocation::accessorNoRecord);
  return *record;
}

// The getters take a const AreaFile and need this overload; it fails with the same code and
// location as the one above.
const AreaRecord& recordOf(const AreaFile& file) {
  const AreaRecord* record = file.sharedRecord();
  if (record == nullptr)
    raiseFailure(FailureCode::noSharedRecord, FailureLocation::accessorNoRecord);
  return *record;
}

}  // namespace

namespace record_fields {

Text getText1(const AreaRecord& record) { return kText1.get(record); }
// The view copies nothing, so reading another area into the same record, or setting text1 there,
// changes what an earlier view shows.
std::string_view text1View(const AreaRecord& record) { return kText1.view(record); }
Text getText2(const AreaRecord& record) { return kText2.get(record); }
Text getText3(const AreaRecord& record) { return kText3.get(record); }
Text getText4(const AreaRecord& record) { return kText4.get(record); }
Text getText5(const AreaRecord& record) { return kText5.get(record); }
Text getText6(const AreaRecord& record) { return kText6.get(record); }
std::int16_t getNumber1(const AreaRecord& record) { return kNumber1.get(record); }
std::int16_t getNumber2(const AreaRecord& record) { return kNumber2.get(record); }
std::int16_t getNumber3(const AreaRecord& record) { return kNumber3.get(record); }
std::int16_t getFlagBit0(const AreaRecord& record) { return kFlagBit0.get(record); }
std::int16_t getFlagBit1(const AreaRecord& record) { return kFlagBit1.get(record); }
std::int16_t getFlagBit2(const AreaRecord& record) { return kFlagBit2.get(record); }
std::int16_t getOfflineFlag(const AreaRecord& record) { return kOfflineFlag.get(record); }
std::int16_t getFlagBit4(const AreaRecord& record) { return kFlagBit4.get(record); }
std::int16_t getOfflineCd(const AreaRecord& record) { return kOfflineCd.get(record); }

Text getTextArray(const AreaRecord& record, std::int16_t index) {
  // The index is checked before the catalogue is asked for an entry, so textArrayField is called
  // only with a valid one.
  if (!isTextArrayIndex(index)) return Text();
  return field_catalogue::textArrayField(index).get(record);
}

}  // namespace record_fields

// The shared record's getters are the record getters on the record it holds.
Text getText1(const AreaFile& file) { return record_fields::getText1(recordOf(file)); }
// recordOf finishes before set starts, so with no shared record the failure comes while the
// caller's text is still whole. The other plain text setters keep this order.
void setText1(AreaFile& file, Text& text) { kText1.set(recordOf(file), text); }
Text getText2(const AreaFile& file) { return record_fields::getText2(recordOf(file)); }
void setText2(AreaFile& file, Text& text) { kText2.set(recordOf(file), text); }
Text getText3(const AreaFile& file) { return record_fields::getText3(recordOf(file)); }
void setText3(AreaFile& file, Text& text) { kText3.set(recordOf(file), text); }
Text getText4(const AreaFile& file) { return record_fields::getText4(recordOf(file)); }
void setText4(AreaFile& file, Text& text) { kText4.set(recordOf(file), text); }
Text getText5(const AreaFile& file) { return record_fields::getText5(recordOf(file)); }
void setText5(AreaFile& file, Text& text) { kText5.set(recordOf(file), text); }
Text getText6(const AreaFile& file) { return record_fields::getText6(recordOf(file)); }
void setText6(AreaFile& file, Text& text) { kText6.set(recordOf(file), text); }

Text getTextArray(const AreaFile& file, std::int16_t index) {
  // The record is looked up first, so a missing one fails even for an index that would read as
  // empty text.
  return record_fields::getTextArray(recordOf(file), index);
}

void setTextArray(AreaFile& file, std::int16_t index, Text& text) {
  AreaRecord& record = recordOf(file);
  // Comes before the index check so that the text is shortened either way: index 11 stores
  // nothing, yet the caller's text is still cut. Entry 1 supplies the length because the index may
  // not name an entry at this point.
  field_kinds::shortenToFit(text, layout::textArrayEntry(1));
  if (!isTextArrayIndex(index)) return;
  field_catalogue::textArrayField(index).set(record, text);
}

std::int16_t getNumber1(const AreaFile& file) { return record_fields::getNumber1(recordOf(file)); }
void setNumber1(AreaFile& file, std::int16_t value) { kNumber1.set(recordOf(file), value); }
std::int16_t getNumber2(const AreaFile& file) { return record_fields::getNumber2(recordOf(file)); }
void setNumber2(AreaFile& file, std::int16_t value) { kNumber2.set(recordOf(file), value); }
std::int16_t getNumber3(const AreaFile& file) { return record_fields::getNumber3(recordOf(file)); }

void setNumber3(AreaFile& file, std::int16_t value) {
  AreaRecord& record = recordOf(file);
  // A value of 2 leaves the old number3 in place. The record is fetched above, before this test,
  // so a missing one fails whatever the value.
  if (isZeroOrOne(value)) kNumber3.set(record, value);
}

std::int16_t getFlagBit0(const AreaFile& file) {
  return record_fields::getFlagBit0(recordOf(file));
}
// The value is passed on unchecked; refusing anything but 0 or 1 is left to the flag field's own
// set, as in the other flag setters.
void setFlagBit0(AreaFile& file, std::int16_t value) { kFlagBit0.set(recordOf(file), value); }
std::int16_t getFlagBit1(const AreaFile& file) {
  return record_fields::getFlagBit1(recordOf(file));
}
void setFlagBit1(AreaFile& file, std::int16_t value) { kFlagBit1.set(recordOf(file), value); }
std::int16_t getFlagBit2(const AreaFile& file) {
  return record_fields::getFlagBit2(recordOf(file));
}
void setFlagBit2(AreaFile& file, std::int16_t value) { kFlagBit2.set(recordOf(file), value); }
std::int16_t getOfflineFlag(const AreaFile& file) {
  return record_fields::getOfflineFlag(recordOf(file));
}
// Changes the flag only. The CD number is a separate field, so marking an area takes setOfflineCd
// as well, both before the record is written.
void setOfflineFlag(AreaFile& file, std::int16_t value) { kOfflineFlag.set(recordOf(file), value); }
std::int16_t getFlagBit4(const AreaFile& file) {
  return record_fields::getFlagBit4(recordOf(file));
}
void setFlagBit4(AreaFile& file, std::int16_t value) { kFlagBit4.set(recordOf(file), value); }

std::int16_t getOfflineCd(const AreaFile& file) {
  return record_fields::getOfflineCd(recordOf(file));
}
void setOfflineCd(AreaFile& file, CdNumber cd) { kOfflineCd.set(recordOf(file), cd.value()); }

void writeBlankArea(AreaFile& file, RecordNumber n) {
  // Tested first, so a number below 1 leaves the shared record's contents alone and needs no
  // record at all.
  if (!n.namesARecord()) return;
  // Must precede the write, since writeArea sends whatever the shared record holds. Unsaved
  // changes in it are lost here.
  recordOf(file) = blankAreaRecord();
  // The two locations make a failure here show up as a blank write, not as an ordinary record
  // write.
  file.writeArea(n, {FailureLocation::blankWriteNoFile, FailureLocation::blankWriteTransfer});
}

}  // namespace cdmark
