/*
 * Reads one record from the board's database and appends a full listing of it to the caller's
 * string, as aligned text lines or as one JSON object. Both forms take their fields from the same
 * catalogue tables and record helpers, in the same order, so a field added to those number tables
 * shows up in both. The closing state is worked out from the record through its marking verdict
 * and is not a stored field. The record is read before anything is appended.
 */
#include "farea/show_command.h"

#include <vector>

#include "areadb/area_fields.h"
#include "areadb/field_catalogue.h"
#include "farea/flag_names.h"
#include "farea/glyph_output.h"
#include "farea/json_writer.h"
#include "farea/marking_verdict.h"
#include "farea/raw_fields.h"
#include "farea/text_field_view.h"

namespace cdmark::farea {
namespace {

// Wide enough for the longest name, "textArray[10]", and a gap.
constexpr std::size_t kNameColumns = 15;

void appendName(std::string& out, const std::string& name) {
  out += name;
  // "textArray[10]" has 13 characters and gets 2 blanks; a name of 15 or more still gets one, and
  // the test keeps the unsigned subtraction from wrapping round.
  out.append(name.size() < kNameColumns ? kNameColumns - name.size() : 1, ' ');
}

void appendLine(std::string& out, const std::string& name, const std::string& value) {
  appendName(out, name);
  out += value;
  out += '\n';
}

// Quoted, so that blank glyphs at either end show where the text ends.
void appendTextLine(std::string& out, const TextFieldView& field, bool utf8) {
  appendName(out, field.name);
  out += '"';
  appendGlyphs(out, field.text, utf8);
  out += '"';
  // Both notes stand after the closing quote, so they don't read as part of the text, and one
  // field can carry both.
  if (field.innerNul) out += "  (inner NUL)";
  if (!field.terminated) out += "  (no NUL terminator)";
  out += '\n';
}

// The raw byte comes first, then the names of the set bits, each after two blanks; with no bit set
// the value is the hex alone.
std::string flagsValue(const AreaRecord& record) {
  std::string value = "0x" + hexByte(areaFlagsOf(record));
  for (const std::string& name : setFlagNames(record)) value += "  " + name;
  return value;
}

std::string byteFieldsValue(const AreaRecord& record) {
  std::string value;
  for (const std::uint8_t byte : byteFieldsOf(record)) {
    if (!value.empty()) value += ' ';
    value += hexByte(byte);
  }
  return value;
}

void writeText(std::int64_t n, std::int64_t count, const AreaRecord& record, bool utf8,
               std::string& out) {
  // Both n and count are 1-based here: the last area of 40 reads "area 40 of 40".
  out += "area " + std::to_string(n) + " of " + std::to_string(count) + " in FAREA.DAT\n";
  for (const TextFieldView& field : textFieldsOf(record)) appendTextLine(out, field, utf8);
  for (const field_catalogue::NamedInt16& number : field_catalogue::kNumbers) {
    appendLine(out, std::string(number.name), std::to_string(number.field.get(record)));
  }
  appendLine(out, "areaFlags", flagsValue(record));
  appendLine(out, "byteFields", byteFieldsValue(record));
  appendLine(out, std::string(field_catalogue::kOfflineCd.name),
             std::to_string(field_catalogue::kOfflineCd.field.get(record)));
  appendLine(out, "filler", fillerIsBlank(record) ? "blank" : "not blank");
  // The offline CD is handed over with the state for the wording; the JSON form writes only the
  // state's name, as the CD has its own member there.
  appendLine(
      out, "state",
      describeState(areaStateOf(markingVerdictOf(record)), record_fields::getOfflineCd(record)));
}

void writeJsonTextField(json::JsonWriter& json, const TextFieldView& field) {
  json.beginObject();
  json.key("text");
  json.boardText(field.text);
  json.key("innerNul");
  json.boolean(field.innerNul);
  json.key("terminated");
  json.boolean(field.terminated);
  json.endObject();
}

// Relies on textFieldsOf giving the plain texts first. With six of them, indexes 0 to 5 become
// members under their own names, and 6 onwards become the elements of one array, where the names
// are dropped: textArray[1] is element 0.
void writeJsonTexts(json::JsonWriter& json, const AreaRecord& record) {
  const std::vector<TextFieldView> fields = textFieldsOf(record);
  const std::size_t plainTexts = field_catalogue::kPlainTextCount;
  for (std::size_t i = 0; i < plainTexts; ++i) {
    json.key(fields[i].name);
    writeJsonTextField(json, fields[i]);
  }
  json.key("textArray");
  json.beginArray();
  for (std::size_t i = plainTexts; i < fields.size(); ++i) writeJsonTextField(json, fields[i]);
  json.endArray();
}

void writeJsonNumber(json::JsonWriter& json, std::string_view name, std::int64_t value) {
  json.key(name);
  json.number(value);
}

// The byte goes out as a plain number, so 0x41 is written as 65. Unlike the text form, the object
// lists the clear bits too, as false, so a reader finds the same keys for each area.
void writeJsonFlags(json::JsonWriter& json, const AreaRecord& record) {
  writeJsonNumber(json, "areaFlags", areaFlagsOf(record));
  json.key("flags");
  json.beginObject();
  for (const FlagBitState& bit : everyFlagBit(record)) {
    json.key(bit.name);
    json.boolean(bit.set);
  }
  json.endObject();
}

void writeJson(std::int64_t n, std::int64_t count, const AreaRecord& record, std::string& out) {
  json::JsonWriter json(out);
  json.beginObject();
  writeJsonNumber(json, "area", n);
  writeJsonNumber(json, "areaCount", count);
  writeJsonTexts(json, record);
  for (const field_catalogue::NamedInt16& number : field_catalogue::kNumbers) {
    writeJsonNumber(json, number.name, number.field.get(record));
  }
  writeJsonFlags(json, record);
  json.key("byteFields");
  json.beginArray();
  for (const std::uint8_t byte : byteFieldsOf(record)) json.string(hexByte(byte));
  json.endArray();
  writeJsonNumber(json, field_catalogue::kOfflineCd.name,
                  field_catalogue::kOfflineCd.field.get(record));
  json.key("fillerBlank");
  json.boolean(fillerIsBlank(record));
  json.key("state");
  json.string(stateName(areaStateOf(markingVerdictOf(record))));
  json.endObject();
  // The newline is added past the writer, once the object is closed, so the output ends in a whole
  // line.
  out += '\n';
}

}  // namespace

void showArea(BoardFile& database, std::int64_t n, const OutputOptions& options, std::string& out) {
  AreaRecord record;
  database.readArea(RecordNumber(n), record);
  if (options.json) {
    writeJson(n, database.areaCount(), record, out);
  } else {
    writeText(n, database.areaCount(), record, options.utf8, out);
  }
}

}  // namespace cdmark::farea
