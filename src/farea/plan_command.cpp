#include "farea/plan_command.h"

#include <algorithm>
#include <vector>

#include "areadb/area_fields.h"
#include "areadb/marking_rules.h"
#include "farea/glyph_output.h"
#include "farea/json_writer.h"
#include "farea/marking_verdict.h"

namespace cdmark::farea {
namespace {

struct PlannedArea {
  std::int64_t number;
  Text text1;
  MarkingVerdict verdict;
  std::int16_t offlineCd;
};

struct Plan {
  std::int64_t areaCount = 0;
  bool tooManyAreas = false;
  std::vector<std::int64_t> inUseBy;  // areas whose offlineCd is the CD, whatever their flags
  std::vector<PlannedArea> marked;
  std::vector<PlannedArea> skipped;
};

Plan planFor(BoardFile& database, std::int16_t cdNumber) {
  Plan plan;
  plan.areaCount = database.areaCount();
  plan.tooManyAreas = marking_rules::isTooManyAreas(plan.areaCount);
  if (plan.tooManyAreas) return plan;
  database.forEachArea([&](std::int64_t n, const AreaRecord& record) {
    const std::int16_t offlineCd = record_fields::getOfflineCd(record);
    if (marking_rules::carriesCd(record, cdNumber)) plan.inUseBy.push_back(n);
    PlannedArea area{n, record_fields::getText1(record), markingVerdictOf(record), offlineCd};
    (area.verdict.eligible() ? plan.marked : plan.skipped).push_back(std::move(area));
  });
  return plan;
}

std::string skipReasons(const PlannedArea& area) {
  std::string reasons;
  if (area.verdict.flagBit1Clear) reasons = "flag bit 1 clear";
  if (area.verdict.alreadyOffline) {
    if (!reasons.empty()) reasons += "; ";
    reasons += "already offline on CD " + std::to_string(area.offlineCd);
  }
  return reasons;
}

std::string areasWord(std::size_t count) { return count == 1 ? " area" : " areas"; }

void appendAreaLines(std::string& out, const std::vector<PlannedArea>& areas, bool withReasons,
                     bool utf8) {
  std::size_t numberWidth = 0;
  std::size_t textWidth = 0;
  for (const PlannedArea& area : areas) {
    numberWidth = std::max(numberWidth, std::to_string(area.number).size());
    textWidth = std::max(textWidth, glyphColumns(area.text1));
  }
  for (const PlannedArea& area : areas) {
    const std::string number = std::to_string(area.number);
    out.append(2 + numberWidth - number.size(), ' ');
    out += number + "  ";
    if (withReasons) {
      appendGlyphsPadded(out, area.text1, textWidth, utf8);
      out += "  " + skipReasons(area);
    } else {
      appendGlyphs(out, area.text1, utf8);
    }
    out += '\n';
  }
}

void appendInUse(std::string& out, const Plan& plan, std::int16_t cdNumber) {
  const std::string cd = "CD " + std::to_string(cdNumber);
  if (plan.inUseBy.empty()) {
    out += cd + " is not in use: cdmark asks nothing.\n";
    return;
  }
  out += cd + " is already in use by " + std::to_string(plan.inUseBy.size()) +
         areasWord(plan.inUseBy.size()) + ":";
  for (const std::int64_t n : plan.inUseBy) {
    out += ' ';
    out += std::to_string(n);
  }
  out +=
      "\n  cdmark beeps twice and asks \"Continue [Y/N]\"; only an answer starting with Y or y"
      " goes on, any other ends the run with exit status 1 and nothing changed.\n";
}

void writeText(const Plan& plan, const PlanRequest& request, bool utf8, std::string& out) {
  out += "cdmark " + request.basePath + " " + std::to_string(request.cdNumber) + " on " +
         std::to_string(plan.areaCount) + areasWord(static_cast<std::size_t>(plan.areaCount)) +
         ":\n";
  if (plan.tooManyAreas) {
    out += "cdmark would stop with Error " +
           std::to_string(static_cast<int>(marking_rules::kTooManyAreasFailure)) +
           " before reading an area: it numbers at most " +
           std::to_string(marking_rules::kMostAreas) + " areas, and exit with status " +
           std::to_string(static_cast<int>(marking_rules::kTooManyAreasFailure)) +
           ". Nothing would change.\n";
    return;
  }
  appendInUse(out, plan, request.cdNumber);
  out += "FAREA.DAT is backed up to FAREA.002 before any area changes.\n";
  out += "would mark " + std::to_string(plan.marked.size()) + areasWord(plan.marked.size()) +
         (plan.marked.empty() ? ".\n" : ":\n");
  appendAreaLines(out, plan.marked, false, utf8);
  out += "would skip " + std::to_string(plan.skipped.size()) + areasWord(plan.skipped.size()) +
         (plan.skipped.empty() ? ".\n" : ":\n");
  appendAreaLines(out, plan.skipped, true, utf8);
}

void writeJsonSkipped(json::JsonWriter& json, const PlannedArea& area) {
  json.beginObject();
  json.key("area");
  json.number(area.number);
  json.key("reasons");
  json.beginArray();
  if (area.verdict.flagBit1Clear) json.string("flagBit1Clear");
  if (area.verdict.alreadyOffline) json.string("alreadyOffline");
  json.endArray();
  json.key("offlineCd");
  json.number(area.offlineCd);
  json.endObject();
}

void writeJson(const Plan& plan, std::int16_t cdNumber, std::string& out) {
  std::vector<std::int64_t> marked;
  for (const PlannedArea& area : plan.marked) marked.push_back(area.number);
  json::JsonWriter json(out);
  json.beginObject();
  json.key("cdNumber");
  json.number(cdNumber);
  json.key("areaCount");
  json.number(plan.areaCount);
  json.key("tooManyAreas");
  json.boolean(plan.tooManyAreas);
  json.key("cdInUse");
  json.boolean(!plan.inUseBy.empty());
  json.numbers("inUseBy", plan.inUseBy);
  json.numbers("wouldMark", marked);
  json.key("wouldSkip");
  json.beginArray(true);
  for (const PlannedArea& area : plan.skipped) writeJsonSkipped(json, area);
  json.endArray();
  json.endObject();
  out += '\n';
}

}  // namespace

void planMarking(BoardFile& database, const PlanRequest& request, const OutputOptions& options,
                 std::string& out) {
  const Plan plan = planFor(database, request.cdNumber);
  if (options.json) {
    writeJson(plan, request.cdNumber, out);
  } else {
    writeText(plan, request, options.utf8, out);
  }
}

}  // namespace cdmark::farea
