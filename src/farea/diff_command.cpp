/*
 * Renders the differences between the backup and the database as text or as JSON. diffAreas has
 * differencesOf compare the two files and hands the one result to writeText or writeJson, which
 * append to the caller's string. Each field change is a variant, and std::visit sends it to the
 * matching overload of ChangeLine or JsonChange. A new kind of change therefore needs an overload
 * in both, or the code does not compile.
 */
#include "farea/diff_command.h"

#include <cstdint>
#include <vector>

#include "farea/board_differences.h"
#include "farea/glyph_output.h"
#include "farea/json_writer.h"
#include "farea/raw_fields.h"

namespace cdmark::farea {
namespace {

// Wide enough for the longest name, "byteFields[9]" or "textArray[10]", and a gap.
constexpr std::size_t kFieldColumns = 15;

// The value as the text form shows it, one kind of change after another.
struct ChangeLine {
  bool utf8;
  std::string& out;

  void field(const std::string& name) {
    out += "  " + name;
    // A 13-character name such as "byteFields[9]" gets 2 blanks. A name of 15 or more still gets
    // one, and the test keeps the unsigned subtraction from wrapping round.
    out.append(name.size() < kFieldColumns ? kFieldColumns - name.size() : 1, ' ');
  }
  void quoted(const Text& text) {
    out += '"';
    appendGlyphs(out, text, utf8);
    out += '"';
  }

  void operator()(const NumberChange& change) {
    field(change.field);
    out += std::to_string(change.before) + " -> " + std::to_string(change.after) + "\n";
  }
  void operator()(const TextChange& change) {
    field(change.field);
    quoted(change.before);
    out += " -> ";
    quoted(change.after);
    // Without this note the line would show the same text on both sides of the arrow and look like
    // no change.
    if (change.before == change.after) out += "  (same text, other bytes)";
    out += '\n';
  }
  void operator()(const ByteChange& change) {
    field(change.field);
    out += hexByte(change.before) + " -> " + hexByte(change.after) + "\n";
  }
  void operator()(const FillerChange& change) {
    // A FillerChange is written without a field name of its own, so the name is fixed here and
    // again in JsonChange; the two must agree.
    field("filler");
    out += std::to_string(change.differingBytes) + " bytes differ, the first at offset " +
           std::to_string(change.firstOffset) + "\n";
  }
};

// Only 1 is singular, so an empty file reads "0 areas".
std::string areasWord(std::size_t count) { return count == 1 ? " area" : " areas"; }

void writeText(const BoardDifferences& differences, bool utf8, std::string& out) {
  const auto before = static_cast<std::size_t>(differences.backupAreas);
  const auto now = static_cast<std::size_t>(differences.databaseAreas);
  out += "FAREA.002: " + std::to_string(before) + areasWord(before) +
         "; FAREA.DAT: " + std::to_string(now) + areasWord(now) + "\n";
  for (const ChangedArea& area : differences.changed) {
    out += "area " + std::to_string(area.number) + "  ";
    appendGlyphs(out, area.text1, utf8);
    out += '\n';
    ChangeLine line{utf8, out};
    for (const FieldChange& change : area.changes) std::visit(line, change);
  }
  for (const std::int64_t n : differences.onlyInDatabase) {
    out += "area " + std::to_string(n) + "  only in FAREA.DAT\n";
  }
  for (const std::int64_t n : differences.onlyInBackup) {
    out += "area " + std::to_string(n) + "  only in FAREA.002\n";
  }
  // An empty changed list is not enough to say nothing differs, since an area may be in one file
  // only; any() covers both.
  if (!differences.any()) {
    out += "no area differs.\n";
    return;
  }
  // Areas found in one file only are not counted: with one area added and none changed, the last
  // line is "0 areas changed."
  const std::size_t count = differences.changed.size();
  out += std::to_string(count) + areasWord(count) + " changed.\n";
}

// Writes members only. writeJsonArea opens the object before the visit and closes it after, so an
// overload must leave the object open.
struct JsonChange {
  json::JsonWriter& json;

  void field(const std::string& name) {
    json.key("field");
    json.string(name);
  }
  void operator()(const NumberChange& change) {
    field(change.field);
    json.key("before");
    json.number(change.before);
    json.key("after");
    json.number(change.after);
  }
  // Before and after can be equal here too. JSON gets no note on it, so the entry's presence is
  // what tells the reader that bytes differ.
  void operator()(const TextChange& change) {
    field(change.field);
    json.key("before");
    json.boardText(change.before);
    json.key("after");
    json.boardText(change.after);
  }
  void operator()(const ByteChange& change) {
    field(change.field);
    json.key("before");
    // A string, not a number as for NumberChange, so that a byte reads the same in both output
    // forms.
    json.string(hexByte(change.before));
    json.key("after");
    json.string(hexByte(change.after));
  }
  // Filler has no before and after keys, so a reader of the JSON must look at the field name
  // first.
  void operator()(const FillerChange& change) {
    field("filler");
    json.key("differingBytes");
    json.number(static_cast<std::int64_t>(change.differingBytes));
    json.key("firstOffset");
    json.number(static_cast<std::int64_t>(change.firstOffset));
  }
};

void writeJsonArea(json::JsonWriter& json, const ChangedArea& area) {
  json.beginObject();
  json.key("area");
  json.number(area.number);
  json.key("text1");
  json.boardText(area.text1);
  json.key("changes");
  json.beginArray();
  for (const FieldChange& change : area.changes) {
    json.beginObject();
    std::visit(JsonChange{json}, change);
    json.endObject();
  }
  json.endArray();
  json.endObject();
}

// Unlike writeText this has no early return: the same keys are written when nothing differs, and a
// script need not test for them.
void writeJson(const BoardDifferences& differences, std::string& out) {
  json::JsonWriter json(out);
  json.beginObject();
  json.key("backupAreas");
  json.number(differences.backupAreas);
  json.key("databaseAreas");
  json.number(differences.databaseAreas);
  json.key("changed");
  json.beginArray(true);
  for (const ChangedArea& area : differences.changed) writeJsonArea(json, area);
  json.endArray();
  json.numbers("onlyInDatabase", differences.onlyInDatabase);
  json.numbers("onlyInBackup", differences.onlyInBackup);
  json.endObject();
  out += '\n';
}

}  // namespace

bool diffAreas(BoardFile& database, BoardFile& backup, const OutputOptions& options,
               std::string& out) {
  // The comparison is finished before anything is appended, and the returned flag comes from the
  // same result as the listing.
  const BoardDifferences differences = differencesOf(database, backup);
  if (options.json) {
    writeJson(differences, out);
  } else {
    writeText(differences, options.utf8, out);
  }
  return differences.any();
}

}  // namespace cdmark::farea
