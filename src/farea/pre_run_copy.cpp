/*
 * Sorts the differences between paired records into those a run can make and those it cannot. The
 * check collects areas of the first kind and stops for good at the first difference of the second
 * kind. The two functions at the end split the collected areas, each area going to exactly one of
 * them. Ask for the foreign field first: once there is one, the collected list covers only the
 * areas before it.
 */
#include "farea/pre_run_copy.h"

#include <type_traits>
#include <variant>

#include "areadb/area_fields.h"
#include "console/cp437.h"
#include "farea/raw_fields.h"
#include "farea/record_changes.h"

namespace cdmark::farea {
namespace {

// What a run writes: the flag bit by the name the listing gives it, and the CD.
constexpr const char* kOfflineFlagName = "offlineFlag";
// Both names must match the ones fieldChanges gives, or a run's own changes would count as
// foreign.
constexpr const char* kOfflineCdName = "offlineCd";

// Text, byte and filler changes give a null pointer here, so they are never a run's change.
bool isARunsChange(const FieldChange& change) {
  const auto* number = std::get_if<NumberChange>(&change);
  return number != nullptr &&
         (number->field == kOfflineFlagName || number->field == kOfflineCdName);
}

// The quotes make an empty text or blanks at its end visible.
std::string quotedGlyphs(const Text& text, bool utf8) {
  std::string out = "\"";
  appendGlyphs(out, text, utf8);
  return out + "\"";
}

std::string inEach(const std::string& backup, const std::string& database) {
  return backup + " in FAREA.002, " + database + " in FAREA.DAT";
}

// The last branch takes whatever kind is not named above it, now FillerChange. A kind added to
// FieldChange needs a branch of its own before it.
ForeignField describe(std::int64_t area, const FieldChange& change, bool utf8) {
  return std::visit(
      [&](const auto& c) -> ForeignField {
        using Change = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<Change, NumberChange>) {
          return {area, c.field, inEach(std::to_string(c.before), std::to_string(c.after))};
        } else if constexpr (std::is_same_v<Change, TextChange>) {
          std::string how = inEach(quotedGlyphs(c.before, utf8), quotedGlyphs(c.after, utf8));
          // The bytes differ but read as equal text. Without this note the message would show the
          // same string twice.
          if (c.before == c.after) how += " (the same text in other bytes)";
          return {area, c.field, how};
        } else if constexpr (std::is_same_v<Change, ByteChange>) {
          return {area, c.field, inEach(hexByte(c.before), hexByte(c.after))};
        } else {
          return {area, "filler",
                  std::to_string(c.differingBytes) + " bytes differ, the first at offset " +
                      std::to_string(c.firstOffset)};
        }
      },
      change);
}

}  // namespace

void PreRunCopyCheck::compare(std::int64_t n, const AreaRecord& backup,
                              const AreaRecord& database) {
  // Once a foreign field is found it is kept, and later pairs add nothing.
  if (foreign_ || backup.bytes == database.bytes) return;
  for (const FieldChange& change : fieldChanges(backup, database)) {
    if (!isARunsChange(change)) {
      foreign_ = describe(n, change, utf8_);
      return;
    }
  }
  // Reached only when each change lies in the two fields. The CD comes from the database, because
  // the backup holds the number from before the run.
  undone_.push_back({n, record_fields::getOfflineCd(database),
                     record_fields::getOfflineFlag(database) != 0,
                     record_fields::getOfflineFlag(backup) != 0});
}

// Areas 3 and 9 on CD 12 and area 5 on CD 7 give 7: 5 and 12: 3, 9. CDs come out ascending, areas
// in the order given.
std::map<std::int16_t, std::vector<std::int64_t>> areasTakenOffByCd(
    const std::vector<UndoneArea>& undone) {
  std::map<std::int16_t, std::vector<std::int64_t>> byCd;
  for (const UndoneArea& area : undone) {
    if (area.markedByARun()) byCd[area.offlineCdNow].push_back(area.number);
  }
  return byCd;
}

// Takes, for example, an area offline in both files whose CD went from 4 to 5.
std::vector<std::int64_t> otherUndoneAreas(const std::vector<UndoneArea>& undone) {
  std::vector<std::int64_t> others;
  for (const UndoneArea& area : undone) {
    if (!area.markedByARun()) others.push_back(area.number);
  }
  return others;
}

}  // namespace cdmark::farea
