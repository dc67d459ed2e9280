#pragma once
// Whether FAREA.002 is this FAREA.DAT as it was before a cdmark run: a run changes an area's
// offline flag and its offline CD and no other byte, so a copy from before it holds the same
// records, each differing at most there. Areas are put side by side one pair at a time, in
// order; the first pair that differs anywhere else tells that the copy is another board's, or
// older than the changes made since.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "areadb/area_record.h"

namespace cdmark::farea {

// The first field beyond the two a run changes that differs between the copy and the database,
// and how, as a person reads it: "\"Games\" in FAREA.002, \"Gamez\" in FAREA.DAT".
struct ForeignField {
  std::int64_t area = 0;
  std::string field;
  std::string difference;
};

// An area a restore puts back, and the CD the database had it on.
struct UndoneArea {
  std::int64_t number = 0;
  std::int16_t offlineCdNow = 0;
  bool offlineNow = false;
  bool offlineBefore = false;

  // What a run does to an area: offline now, not before.
  bool markedByARun() const { return offlineNow && !offlineBefore; }
};

class PreRunCopyCheck {
 public:
  explicit PreRunCopyCheck(bool utf8) : utf8_(utf8) {}

  // Area n as FAREA.002 and FAREA.DAT hold it. The first call that finds a field beyond the two a
  // run changes keeps it; later pairs are no longer looked at.
  void compare(std::int64_t n, const AreaRecord& backup, const AreaRecord& database);

  const std::optional<ForeignField>& foreignField() const { return foreign_; }
  // Every area that differs in its offline flag or offline CD, in order.
  const std::vector<UndoneArea>& undone() const { return undone_; }

 private:
  bool utf8_;
  std::optional<ForeignField> foreign_;
  std::vector<UndoneArea> undone_;
};

// The areas a run marked on each CD, as a restore takes them off: marked now, not marked in the
// copy, by the CD the database has them on. Other areas that differ only in the two fields (a
// CD number changed by hand, say) are left out.
std::map<std::int16_t, std::vector<std::int64_t>> areasTakenOffByCd(
    const std::vector<UndoneArea>& undone);
// The rest of the undone areas: put back in the two fields, but not areas a run marked.
std::vector<std::int64_t> otherUndoneAreas(const std::vector<UndoneArea>& undone);

}  // namespace cdmark::farea
