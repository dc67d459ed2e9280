/*
 * Builds a listing in one pass over the board. Each record is reduced to a small ListedArea, and
 * its flag byte is met in FlagNames before the area is appended. So a listed area's flag byte has
 * its names ready, which the unchecked lookups in joined and names rely on.
 */
#include "farea/area_listing.h"

#include <algorithm>

#include "areadb/area_fields.h"
#include "farea/flag_names.h"

namespace cdmark::farea {

// The copy has no bound of its own: text1View must give at most kText1.size bytes. Bytes past
// length_ stay unset.
InlineText1::InlineText1(const AreaRecord& record) {
  const std::string_view text = record_fields::text1View(record);
  length_ = static_cast<std::uint8_t>(text.size());
  std::copy(text.begin(), text.end(), bytes_.begin());
}

namespace {

// The names joined by ",", or "-" when no bit is set.
std::string joinedNames(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& name : names) {
    if (!joined.empty()) joined += ',';
    joined += name;
  }
  return joined.empty() ? "-" : joined;
}

}  // namespace

void FlagNames::meet(const AreaRecord& record) {
  const std::uint8_t areaFlags = areaFlagsOf(record);
  // names_ and joined_ are filled together, so one test serves both.
  if (names_[areaFlags]) return;
  names_[areaFlags] = setFlagNames(record);
  joined_[areaFlags] = joinedNames(*names_[areaFlags]);
}

namespace {

void add(AreaListing& listing, const AreaRecord& record, bool boardRefused) {
  const ListedArea area{InlineText1(record), areaFlagsOf(record),
                        areaStateOf(markingVerdictOf(record), boardRefused),
                        record_fields::getOfflineCd(record)};
  listing.flagNames.meet(record);
  listing.areas.push_back(area);
}

}  // namespace

AreaListing listingOf(BoardFile& database, bool boardRefused) {
  AreaListing listing;
  listing.areas.reserve(static_cast<std::size_t>(database.areaCount()));
  database.forEachArea([&listing, boardRefused](std::int64_t, const AreaRecord& record) {
    add(listing, record, boardRefused);
  });
  return listing;
}

}  // namespace cdmark::farea
