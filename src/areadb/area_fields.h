#pragma once
// The getters and setters of the shared record's fields, in record order, and writeBlankArea.
// They work on the shared record in memory only (writeBlankArea alone writes to the file), on
// whatever it holds at the time. A text setter takes the caller's text itself and shortens it
// to what its field holds; a setter ignores a value its field does not take (a flag other than
// 0 or 1, a number3 other than 0 or 1, a textArray index outside 1 to 10), without a message.
// Failure 211 when the AreaFile has no shared record.

#include <cstdint>
#include <string_view>

#include "areadb/area_file.h"
#include "areadb/area_numbers.h"
#include "console/text.h"

namespace cdmark {

Text getText1(const AreaFile& file);
void setText1(AreaFile& file, Text& text);
Text getText2(const AreaFile& file);
void setText2(AreaFile& file, Text& text);
Text getText3(const AreaFile& file);
void setText3(AreaFile& file, Text& text);
Text getText4(const AreaFile& file);
void setText4(AreaFile& file, Text& text);
Text getText5(const AreaFile& file);
void setText5(AreaFile& file, Text& text);
Text getText6(const AreaFile& file);
void setText6(AreaFile& file, Text& text);

// Entries 1 to 10; any other index reads as the empty text and stores nothing, though the
// setter still shortens the caller's text first.
Text getTextArray(const AreaFile& file, std::int16_t index);
void setTextArray(AreaFile& file, std::int16_t index, Text& text);

std::int16_t getNumber1(const AreaFile& file);
void setNumber1(AreaFile& file, std::int16_t value);
std::int16_t getNumber2(const AreaFile& file);
void setNumber2(AreaFile& file, std::int16_t value);
std::int16_t getNumber3(const AreaFile& file);
void setNumber3(AreaFile& file, std::int16_t value);

// Each returns 0 or 1.
std::int16_t getFlagBit0(const AreaFile& file);
void setFlagBit0(AreaFile& file, std::int16_t value);
std::int16_t getFlagBit1(const AreaFile& file);
void setFlagBit1(AreaFile& file, std::int16_t value);
std::int16_t getFlagBit2(const AreaFile& file);
void setFlagBit2(AreaFile& file, std::int16_t value);
std::int16_t getOfflineFlag(const AreaFile& file);
void setOfflineFlag(AreaFile& file, std::int16_t value);
std::int16_t getFlagBit4(const AreaFile& file);
void setFlagBit4(AreaFile& file, std::int16_t value);

// The field as the record holds it, which need not be any CD's number; the setter is given the
// CD a run marks with.
std::int16_t getOfflineCd(const AreaFile& file);
void setOfflineCd(AreaFile& file, CdNumber cd);

// With n of 1 or more: blanks the shared record and writes it as record n of the open file,
// which it neither opens nor closes. The shared record stays blank.
void writeBlankArea(AreaFile& file, RecordNumber n);

// The getters on a record the caller holds, for a reader that keeps records of its own apart
// from the shared one (the board viewer reads FAREA.DAT without an AreaFile). Each getter above
// is the one here on the shared record. A namespace of their own keeps the names above
// unambiguous where a getter is taken as a function.
namespace record_fields {
Text getText1(const AreaRecord& record);
// The text getText1 reads, seen where it lies in the record (valid while the record is), for a
// reader that keeps the text of every area and would rather not make a Text of each.
std::string_view text1View(const AreaRecord& record);
Text getText2(const AreaRecord& record);
Text getText3(const AreaRecord& record);
Text getText4(const AreaRecord& record);
Text getText5(const AreaRecord& record);
Text getText6(const AreaRecord& record);
Text getTextArray(const AreaRecord& record, std::int16_t index);
std::int16_t getNumber1(const AreaRecord& record);
std::int16_t getNumber2(const AreaRecord& record);
std::int16_t getNumber3(const AreaRecord& record);
std::int16_t getFlagBit0(const AreaRecord& record);
std::int16_t getFlagBit1(const AreaRecord& record);
std::int16_t getFlagBit2(const AreaRecord& record);
std::int16_t getOfflineFlag(const AreaRecord& record);
std::int16_t getFlagBit4(const AreaRecord& record);
std::int16_t getOfflineCd(const AreaRecord& record);
}  // namespace record_fields

}  // namespace cdmark
