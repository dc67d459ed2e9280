#include "farea/list_command.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string_view>

#include "farea/area_listing.h"
#include "farea/glyph_output.h"
#include "farea/json_writer.h"
#include "farea/marking_verdict.h"

namespace cdmark::farea {
namespace {

// A piece of the text handed on at a time: few writes, and a text small enough to stay in the
// cache while it is filled.
constexpr std::size_t kPieceBytes = 64 * 1024;

void handOnAFullPiece(const std::string& out, const HandOnPiece& handOn) {
  if (handOn && out.size() >= kPieceBytes) handOn();
}

// Room for a piece and a little more, or for everything when the text is held whole, so the
// text is not moved again and again as it grows.
void reserveRoom(std::string& out, const HandOnPiece& handOn, std::size_t bytesPerArea,
                 std::size_t areas) {
  out.reserve(out.size() + (handOn ? kPieceBytes + 2 * bytesPerArea : bytesPerArea * areas));
}

struct ColumnWidths {
  std::size_t number = 0;
  std::size_t text1 = 0;
  std::size_t flags = 0;
  std::size_t offlineCd = 0;
};

struct Heading {
  const char* area = "area";
  const char* text1 = "text1";
  const char* flags = "flags";
  const char* offlineCd = "offlineCd";
  const char* state = "state";
};

constexpr Heading kHeading;
constexpr const char* kColumnGap = "  ";
// The longest state, "eligible, but cdmark refuses the board", and a line end.
constexpr std::size_t kStateColumns = 39;

// A number's decimal digits, with no string made for it: a listing writes two per area.
class Decimal {
 public:
  explicit Decimal(std::int64_t value)
      : end_(std::to_chars(digits_, digits_ + sizeof digits_, value).ptr) {}
  std::string_view view() const { return {digits_, static_cast<std::size_t>(end_ - digits_)}; }

 private:
  char digits_[24];
  char* end_;
};

// Each column as wide as its heading or its widest entry.
ColumnWidths widthsOf(const AreaListing& listing) {
  return {std::max(std::string_view(kHeading.area).size(),
                   Decimal(static_cast<std::int64_t>(listing.areas.size())).view().size()),
          std::max(std::string_view(kHeading.text1).size(), listing.longestText1),
          std::max(std::string_view(kHeading.flags).size(), listing.longestFlagNames),
          std::max(std::string_view(kHeading.offlineCd).size(), listing.widestOfflineCd)};
}

void appendRightAligned(std::string& out, std::string_view value, std::size_t width) {
  if (value.size() < width) out.append(width - value.size(), ' ');
  out += value;
}

void appendLeftAligned(std::string& out, std::string_view value, std::size_t width) {
  out += value;
  if (value.size() < width) out.append(width - value.size(), ' ');
}

void appendHeadings(std::string& out, const ColumnWidths& widths) {
  appendRightAligned(out, kHeading.area, widths.number);
  out += kColumnGap;
  appendLeftAligned(out, kHeading.text1, widths.text1);
  out += kColumnGap;
  appendLeftAligned(out, kHeading.flags, widths.flags);
  out += kColumnGap;
  appendRightAligned(out, kHeading.offlineCd, widths.offlineCd);
  out += kColumnGap;
  out += kHeading.state;
  out += '\n';
}

void appendRow(std::string& out, std::int64_t n, const ListedArea& area, const AreaListing& listing,
               const ColumnWidths& widths, bool utf8) {
  appendRightAligned(out, Decimal(n).view(), widths.number);
  out += kColumnGap;
  appendGlyphsPadded(out, area.text1.view(), widths.text1, utf8);
  out += kColumnGap;
  appendLeftAligned(out, listing.flagNames.joined(area.areaFlags), widths.flags);
  out += kColumnGap;
  appendRightAligned(out, Decimal(area.offlineCd).view(), widths.offlineCd);
  out += kColumnGap;
  appendStateDescription(out, area.state, area.offlineCd);
  out += '\n';
}

void writeTable(const AreaListing& listing, bool utf8, std::string& out,
                const HandOnPiece& handOn) {
  const ColumnWidths widths = widthsOf(listing);
  // A UTF-8 glyph may take more than a column: the room is a guess, not a bound.
  const std::size_t rowColumns = widths.number + widths.text1 + widths.flags + widths.offlineCd +
                                 4 * std::string_view(kColumnGap).size() + kStateColumns;
  reserveRoom(out, handOn, rowColumns, listing.areas.size() + 1);
  appendHeadings(out, widths);
  std::int64_t n = 0;
  for (const ListedArea& area : listing.areas) {
    appendRow(out, ++n, area, listing, widths, utf8);
    handOnAFullPiece(out, handOn);
  }
}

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
    writeJsonArea(json, ++n, area, listing);
    handOnAFullPiece(out, handOn);
  }
  json.endArray();
  out += '\n';
}

}  // namespace

void listAreas(BoardFile& database, const OutputOptions& options, std::string& out,
               const std::optional<Refusal>& refusal, const HandOnPiece& handOn) {
  if (options.json) {
    writeJson(listingOf(database, refusal.has_value()), out, handOn);
    return;
  }
  if (refusal) {
    out += describeRefusal(*refusal) + ", whatever the CD number: no area would be marked.\n";
  }
  if (database.partialRecordBytes() > 0) out += partialRecordNote(database.partialRecordBytes());
  writeTable(listingOf(database, refusal.has_value()), options.utf8, out, handOn);
}

}  // namespace cdmark::farea
