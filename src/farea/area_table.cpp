#include "farea/area_table.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "console/cp437.h"
#include "farea/decimal.h"
#include "farea/glyph_output.h"
#include "farea/marking_verdict.h"

namespace cdmark::farea {
namespace {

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
constexpr std::string_view kColumnGap = "  ";
// The longest state, "eligible, but cdmark refuses the board", and a line end.
constexpr std::size_t kStateColumns = 39;

// Each column as wide as its heading or its widest entry: one pass over the areas, which only
// a table needs.
ColumnWidths widthsOf(const AreaListing& listing) {
  ColumnWidths widths{
      std::max(std::string_view(kHeading.area).size(),
               Decimal(static_cast<std::int64_t>(listing.areas.size())).view().size()),
      std::string_view(kHeading.text1).size(), std::string_view(kHeading.flags).size(),
      std::string_view(kHeading.offlineCd).size()};
  for (const ListedArea& area : listing.areas) {
    widths.text1 = std::max(widths.text1, glyphColumns(area.text1.view()));
    widths.flags = std::max(widths.flags, listing.flagNames.joined(area.areaFlags).size());
    widths.offlineCd = std::max(widths.offlineCd, Decimal(area.offlineCd).view().size());
  }
  return widths;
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

struct Row {
  Decimal number;
  std::string_view text1;
  std::string_view flags;
  Decimal offlineCd;
};

// Column by column, for a text1 of any bytes.
void appendRowByColumns(std::string& out, const Row& row, const ColumnWidths& widths, bool utf8) {
  appendRightAligned(out, row.number.view(), widths.number);
  out += kColumnGap;
  appendGlyphsPadded(out, row.text1, widths.text1, utf8);
  out += kColumnGap;
  appendLeftAligned(out, row.flags, widths.flags);
  out += kColumnGap;
  appendRightAligned(out, row.offlineCd.view(), widths.offlineCd);
  out += kColumnGap;
}

// Where each column before the state starts, in bytes as in columns: so it is when text1 is
// all its own glyphs, as a board's texts mostly are. Such a row is laid as blanks and its
// entries copied into place, a few copies where column by column takes a dozen appends; the
// table of the largest board has 32767 rows.
struct RowLayout {
  explicit RowLayout(const ColumnWidths& widths)
      : widths(widths),
        text1At(widths.number + kColumnGap.size()),
        flagsAt(text1At + widths.text1 + kColumnGap.size()),
        offlineCdAt(flagsAt + widths.flags + kColumnGap.size()),
        stateAt(offlineCdAt + widths.offlineCd + kColumnGap.size()) {}

  ColumnWidths widths;
  std::size_t text1At;
  std::size_t flagsAt;
  std::size_t offlineCdAt;
  std::size_t stateAt;
};

// The widths are the widest entries, so every entry fits its column; a row goes column by
// column only when a byte of its text1 is not its own glyph.
bool fitsTheLayout(const Row& row) {
  return std::all_of(row.text1.begin(), row.text1.end(), isItsOwnGlyph);
}

void place(char* at, std::string_view entry) { std::copy(entry.begin(), entry.end(), at); }

void appendRowInPlace(std::string& out, const Row& row, const RowLayout& layout) {
  const std::size_t start = out.size();
  out.append(layout.stateAt, ' ');
  char* const laid = out.data() + start;
  const std::string_view number = row.number.view();
  const std::string_view offlineCd = row.offlineCd.view();
  place(laid + layout.widths.number - number.size(), number);
  place(laid + layout.text1At, row.text1);
  place(laid + layout.flagsAt, row.flags);
  place(laid + layout.offlineCdAt + layout.widths.offlineCd - offlineCd.size(), offlineCd);
}

void appendRow(std::string& out, std::int64_t n, const ListedArea& area, const AreaListing& listing,
               const RowLayout& layout, bool utf8) {
  const Row row{Decimal(n), area.text1.view(), listing.flagNames.joined(area.areaFlags),
                Decimal(area.offlineCd)};
  if (fitsTheLayout(row)) {
    appendRowInPlace(out, row, layout);
  } else {
    appendRowByColumns(out, row, layout.widths, utf8);
  }
  appendStateDescription(out, area.state, area.offlineCd);
  out += '\n';
}

}  // namespace

void writeAreaTable(const AreaListing& listing, bool utf8, std::string& out,
                    const HandOnPiece& handOn) {
  const RowLayout layout(widthsOf(listing));
  // A UTF-8 glyph may take more than a column.
  reserveRoom(out, handOn, layout.stateAt + kStateColumns, listing.areas.size() + 1);
  appendHeadings(out, layout.widths);
  std::int64_t n = 0;
  for (const ListedArea& area : listing.areas) {
    appendRow(out, ++n, area, listing, layout, utf8);
    handOnAFullPiece(out, handOn);
  }
}

}  // namespace cdmark::farea
