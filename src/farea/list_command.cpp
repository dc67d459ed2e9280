#include "farea/list_command.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "areadb/area_fields.h"
#include "farea/flag_names.h"
#include "farea/glyph_output.h"
#include "farea/json_writer.h"
#include "farea/marking_verdict.h"

namespace cdmark::farea {
namespace {

// The decoded text1 of an area, held in place: a listing keeps one for every area of the
// board, and a string of its own for each would cost an allocation per area.
class InlineText1 {
 public:
  // text1 as its getter reads it, taken straight from the record.
  explicit InlineText1(const AreaRecord& record) {
    const std::string_view text = decodedTextFieldView(
        std::span(record.bytes).subspan(area_layout::kText1.offset, area_layout::kText1.size));
    length_ = static_cast<std::uint8_t>(text.size());
    std::copy(text.begin(), text.end(), bytes_.begin());
  }
  std::string_view view() const { return {bytes_.data(), length_}; }

 private:
  std::array<char, area_layout::kText1.size> bytes_;
  std::uint8_t length_;
};

// What a row needs, kept small: a listing holds one for every area of the board before it
// knows how wide its columns are. The area's number is its place in the listing.
struct ListedArea {
  InlineText1 text1;
  std::uint8_t areaFlags;
  AreaState state;
  std::int16_t offlineCd;
};

// The names of the set bits depend on the areaFlags byte alone, so each distinct byte is
// spelled once, from the first record that has it.
class FlagNameSpellings {
 public:
  const std::string& of(const AreaRecord& record) {
    std::optional<std::string>& spelling = spellings_[areaFlagsOf(record)];
    if (!spelling) spelling = joinedFlagNames(record);
    return *spelling;
  }
  const std::string& of(std::uint8_t areaFlags) const { return *spellings_[areaFlags]; }

 private:
  std::array<std::optional<std::string>, 256> spellings_;
};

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

std::size_t digitsOf(std::int64_t value) { return Decimal(value).view().size(); }

struct Listing {
  std::vector<ListedArea> areas;
  FlagNameSpellings flagNames;
  ColumnWidths widths{
      std::string_view(kHeading.area).size(), std::string_view(kHeading.text1).size(),
      std::string_view(kHeading.flags).size(), std::string_view(kHeading.offlineCd).size()};

  bool boardRefused = false;

  void add(const AreaRecord& record) {
    ListedArea area{InlineText1(record), areaFlagsOf(record),
                    areaStateOf(markingVerdictOf(record), boardRefused),
                    record_fields::getOfflineCd(record)};
    widths.text1 = std::max(widths.text1, glyphColumns(area.text1.view()));
    widths.flags = std::max(widths.flags, flagNames.of(record).size());
    widths.offlineCd = std::max(widths.offlineCd, digitsOf(area.offlineCd));
    areas.push_back(std::move(area));
  }
};

Listing listingOf(BoardFile& database, bool boardRefused) {
  Listing listing;
  listing.boardRefused = boardRefused;
  listing.widths.number = std::max(listing.widths.number, digitsOf(database.areaCount()));
  listing.areas.reserve(static_cast<std::size_t>(database.areaCount()));
  database.forEachArea([&listing](std::int64_t, const AreaRecord& record) { listing.add(record); });
  return listing;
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

void appendRow(std::string& out, std::int64_t n, const ListedArea& area, const Listing& listing,
               bool utf8) {
  const ColumnWidths& widths = listing.widths;
  appendRightAligned(out, Decimal(n).view(), widths.number);
  out += kColumnGap;
  appendGlyphsPadded(out, area.text1.view(), widths.text1, utf8);
  out += kColumnGap;
  appendLeftAligned(out, listing.flagNames.of(area.areaFlags), widths.flags);
  out += kColumnGap;
  appendRightAligned(out, Decimal(area.offlineCd).view(), widths.offlineCd);
  out += kColumnGap;
  appendStateDescription(out, area.state, area.offlineCd);
  out += '\n';
}

// A piece of the table handed on at a time: few writes, and a text small enough to stay in the
// cache while it is filled.
constexpr std::size_t kPieceBytes = 64 * 1024;

void writeTable(const Listing& listing, bool utf8, std::string& out, const HandOnPiece& handOn) {
  const ColumnWidths& widths = listing.widths;
  // Room for a piece and one more row (a UTF-8 glyph may take more), or for every row when the
  // table is held whole, so the text is not moved as it grows.
  const std::size_t rowColumns = widths.number + widths.text1 + widths.flags + widths.offlineCd +
                                 4 * std::string_view(kColumnGap).size() + kStateColumns;
  out.reserve(out.size() +
              (handOn ? kPieceBytes + 2 * rowColumns : rowColumns * (listing.areas.size() + 1)));
  appendHeadings(out, widths);
  std::int64_t n = 0;
  for (const ListedArea& area : listing.areas) {
    appendRow(out, ++n, area, listing, utf8);
    if (handOn && out.size() >= kPieceBytes) handOn();
  }
}

// The names of the set bits depend on the areaFlags byte alone: each list is made once.
class FlagNameLists {
 public:
  const std::vector<std::string>& of(const AreaRecord& record) {
    std::optional<std::vector<std::string>>& names = lists_[areaFlagsOf(record)];
    if (!names) names = setFlagNames(record);
    return *names;
  }

 private:
  std::array<std::optional<std::vector<std::string>>, 256> lists_;
};

// About what one area takes in JSON, so the text is not moved again and again as it grows.
constexpr std::size_t kJsonBytesPerArea = 128;

void writeJsonArea(json::JsonWriter& json, FlagNameLists& flagNames, const AreaRecord& record,
                   std::int64_t n, bool boardRefused) {
  json.beginObject();
  json.key("area");
  json.number(n);
  json.key("text1");
  json.boardText(InlineText1(record).view());
  json.key("flags");
  json.beginArray();
  for (const std::string& name : flagNames.of(record)) json.string(name);
  json.endArray();
  json.key("offlineCd");
  json.number(record_fields::getOfflineCd(record));
  json.key("state");
  json.string(stateName(areaStateOf(markingVerdictOf(record), boardRefused)));
  json.endObject();
}

// Written as the records are read: nothing needs the whole board at once.
void writeJson(BoardFile& database, bool boardRefused, std::string& out) {
  out.reserve(out.size() + static_cast<std::size_t>(database.areaCount()) * kJsonBytesPerArea);
  json::JsonWriter json(out);
  FlagNameLists flagNames;
  json.beginArray(true);
  database.forEachArea(
      [&json, &flagNames, boardRefused](std::int64_t n, const AreaRecord& record) {
        writeJsonArea(json, flagNames, record, n, boardRefused);
      });
  json.endArray();
  out += '\n';
}

}  // namespace

void listAreas(BoardFile& database, const OutputOptions& options, std::string& out,
               const std::optional<Refusal>& refusal, const HandOnPiece& handOn) {
  if (options.json) {
    writeJson(database, refusal.has_value(), out);
    return;
  }
  if (refusal) {
    out += describeRefusal(*refusal) + ", whatever the CD number: no area would be marked.\n";
  }
  if (database.partialRecordBytes() > 0) out += partialRecordNote(database.partialRecordBytes());
  writeTable(listingOf(database, refusal.has_value()), options.utf8, out, handOn);
}

}  // namespace cdmark::farea
