/*
 * Writes the area listing in one of two forms, both built from the same AreaListing, which is told
 * whether the board is refused. JSON streams one object per area through a single writer, passing
 * `handOn` along so text can leave early. The table form puts its notes about the board first and
 * ends early when there are no areas.
 */
#include "farea/list_command.h"

#include <cstdint>

#include "farea/area_listing.h"
#include "farea/area_table.h"
#include "farea/json_writer.h"
#include "farea/marking_verdict.h"

namespace cdmark::farea {
namespace {

// About what one area takes in JSON.
constexpr std::size_t kJsonBytesPerArea = 128;

void writeJsonArea(json::JsonWriter& json, std::int64_t n, const ListedArea& area,
                   const AreaListing& listing) {
  json.beginObject();
  json.key("area");
  json.number(n);
  json.key("text1");
  json.boardText(area.text1.view());
  json.key("flags");
  json.beginArray();
  for (const std::string& name : listing.flagNames.names(area.areaFlags)) json.string(name);
  json.endArray();
  json.key("offlineCd");
  json.number(area.offlineCd);
  json.key("state");
  json.string(stateName(area.state));
  json.endObject();
}

void writeJson(const AreaListing& listing, std::string& out, const HandOnPiece& handOn) {
  reserveRoom(out, handOn, kJsonBytesPerArea, listing.areas.size());
  json::JsonWriter json(out);
  json.beginArray(true);
  std::int64_t n = 0;
  for (const ListedArea& area : listing.areas) {
    // An area's number is its position counted from 1, so the first element gets 1; nothing stored
    // supplies it.
    writeJsonArea(json, ++n, area, listing);
    // The writer keeps its comma and line state in its own levels, not in `out`, so text may leave
    // `out` between elements without upsetting the separators.
    handOnAFullPiece(out, handOn);
  }
  json.endArray();
  out += '\n';
}

}  // namespace

void listAreas(BoardFile& database, const OutputOptions& options, std::string& out,
               const std::optional<Refusal>& refusal, const HandOnPiece& handOn) {
  if (options.json) {
    // Returns before the notes below, since plain sentences would break the JSON; a refusal enters
    // only as the flag given to listingOf, and a listing without areas comes out as [].
    writeJson(listingOf(database, refusal.has_value()), out, handOn);
    return;
  }
  if (refusal) {
    out += describeRefusal(*refusal) + ", whatever the CD number: no area would be marked.\n";
  }
  if (database.partialRecordBytes() > 0) out += partialRecordNote(database.partialRecordBytes());
  // A table of headings alone would pass for a listing cut short.
  if (database.areaCount() == 0) {
    out += "FAREA.DAT holds no areas.\n";
    return;
  }
  writeAreaTable(listingOf(database, refusal.has_value()), options.utf8, out, handOn);
}

}  // namespace cdmark::farea
