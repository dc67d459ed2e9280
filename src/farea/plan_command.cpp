/*
 * Works out what a marking run would do and then tells it, in two steps that share one Plan. The
 * planning step goes through the run's stages in order and returns at the first refusal, so the
 * fields of later stages keep their defaults. The writers only read the Plan, and have to tell
 * from its flags which stages were reached before they trust an empty list. Output begins once the
 * Plan is complete, so a failure while the board is being read leaves the caller's text as it was.
 */
#include "farea/plan_command.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "areadb/area_fields.h"
#include "areadb/marking_rules.h"
#include "failure/escaped_text.h"
#include "farea/area_ranges.h"
#include "farea/board_file.h"
#include "farea/board_refusal.h"
#include "farea/glyph_output.h"
#include "farea/json_writer.h"
#include "farea/late_end.h"
#include "farea/marking_verdict.h"

namespace cdmark::farea {
namespace {

// What the writers need of one record, copied out during the scan so that no record has to be kept
// after it.
struct PlannedArea {
  std::int64_t number;
  Text text1;
  MarkingVerdict verdict;
  std::int16_t offlineCd;
};

// An empty marked or skipped list has two meanings: no such area, or a run that stops before the
// marking pass. Look at refusal and lateEnd first to tell them apart.
struct Plan {
  std::int64_t areaCount = 0;
  std::int64_t partialRecordBytes = 0;
  bool databaseMissing = false;       // cdmark would create it empty
  std::optional<Refusal> refusal;     // where cdmark would stop, changing nothing
  std::optional<LateEnd> lateEnd;     // where it would stop once the backup has begun
  // Stays true on the paths that return before the copy is examined. A missing database with no
  // refusal therefore has backupReplaced() true.
  bool copyReplacesBackup = true;     // the copy puts a new FAREA.002 in place
  std::vector<std::int64_t> inUseBy;  // areas whose offlineCd is the CD, whatever their flags
  std::vector<PlannedArea> marked;
  std::vector<PlannedArea> skipped;

  // Derived from the refusal rather than stored, so the two cannot disagree.
  bool tooManyAreas() const { return refusal && refusal->reason == RefusalReason::tooManyAreas; }
  // Whether a run that goes on (past the question, if any) puts a new FAREA.002 in place.
  bool backupReplaced() const { return !refusal && copyReplacesBackup; }
};

// One pass puts each area in exactly one of marked and skipped. Being in inUseBy is decided apart
// from that, so an area can stand there and in either list. The lists keep the order of the visit,
// and planFor takes the front of marked as the first area to be marked.
void scanAreas(BoardFile& database, std::int16_t cdNumber, Plan& plan) {
  database.forEachArea([&](std::int64_t n, const AreaRecord& record) {
    const std::int16_t offlineCd = record_fields::getOfflineCd(record);
    if (marking_rules::carriesCd(record, cdNumber)) plan.inUseBy.push_back(n);
    PlannedArea area{n, record_fields::getText1(record), markingVerdictOf(record), offlineCd};
    (area.verdict.eligible() ? plan.marked : plan.skipped).push_back(std::move(area));
  });
}

// The stages of a run after its command line, in their order; the first refusal ends the plan
// as it ends the run.
Plan planFor(host::FileSystem& files, const PlanRequest& request) {
  Plan plan;
  const std::optional<Failure> opening =
      openingFailure(files, request.basePath, BoardFileKind::database);
  // Only a file that is not found leads to a new empty database. The plan then has zero areas and
  // no scan.
  if (opening && opening->code == FailureCode::fileNotFound) {
    plan.databaseMissing = true;
    // Creating the database comes before the backup, so its refusal is looked for first and hides
    // one the backup would give.
    if (const std::optional<FailureCause> refused = mworkRefusesNewFiles(files, request.basePath)) {
      plan.refusal = creationRefusal(*refused);
      return plan;
    }
    // There is no database file yet that FAREA.002 could be the same file as, hence false.
    plan.refusal = backupRefusal(request.basePath, request.comspecSet, false);
    return plan;
  }
  if (opening) plan.refusal = openingRefusal(static_cast<int>(opening->code), opening->cause);
  if (plan.refusal) return plan;
  // Any other failure is met here again and reported as farea's own.
  BoardFile database(files, request.basePath, BoardFileKind::database);
  plan.areaCount = database.areaCount();
  plan.partialRecordBytes = database.partialRecordBytes();
  // Checked before the scan, so the records of a board with too many areas are not read. inUseBy
  // is then empty without meaning that the CD is free.
  plan.refusal = areaCountRefusal(plan.areaCount);
  if (plan.refusal) return plan;
  scanAreas(database, request.cdNumber, plan);
  // Asked after the scan because the run puts its question about the CD before it begins the
  // backup. The writers need inUseBy filled even when the backup is refused.
  plan.refusal = backupRefusal(request.basePath, request.comspecSet,
                               backupIsTheDatabase(files, request.basePath));
  // Only the marking lists are dropped. inUseBy stays, since the question would still be asked
  // before this refusal.
  if (plan.refusal) {
    plan.marked.clear();
    plan.skipped.clear();
    return plan;
  }
  plan.copyReplacesBackup = copyReplacesBackup(files, request.basePath, request.comspecSet);
  // The first area to be marked goes along, or nullopt when the run would mark none.
  plan.lateEnd = foreseeLateEnd(
      files, {request.basePath, request.comspecSet,
              plan.marked.empty() ? std::nullopt : std::optional(plan.marked.front().number)});
  // No area changes: a run that stops after its backup began marks none.
  if (plan.lateEnd) {
    plan.marked.clear();
    plan.skipped.clear();
  }
  return plan;
}

// Both reasons can hold at once, giving "flag bit 1 clear; already offline on CD 12". With neither
// the result is empty.
std::string skipReasons(const PlannedArea& area) {
  std::string reasons;
  if (area.verdict.flagBit1Clear) reasons = "flag bit 1 clear";
  if (area.verdict.alreadyOffline) {
    if (!reasons.empty()) reasons += "; ";
    reasons += "already offline on CD " + std::to_string(area.offlineCd);
  }
  return reasons;
}

// The leading space belongs to the word, so it goes straight after the number: "1 area", "0
// areas".
std::string areasWord(std::size_t count) { return count == 1 ? " area" : " areas"; }

// The first pass measures the widest number and text, the second writes the lines with the numbers
// aligned on the right. For areas 7 and 120 the width is 3, so 7 gets 2 + 3 - 1 = 4 spaces before
// it and 120 gets 2. An empty list writes nothing.
void appendAreaLines(std::string& out, const std::vector<PlannedArea>& areas, bool withReasons,
                     bool utf8) {
  std::size_t numberWidth = 0;
  std::size_t textWidth = 0;
  for (const PlannedArea& area : areas) {
    numberWidth = std::max(numberWidth, std::to_string(area.number).size());
    // Counted in columns, not bytes, because a glyph written as UTF-8 can take several bytes and
    // still fill one column.
    textWidth = std::max(textWidth, glyphColumns(area.text1));
  }
  for (const PlannedArea& area : areas) {
    const std::string number = std::to_string(area.number);
    out.append(2 + numberWidth - number.size(), ' ');
    out += number + "  ";
    // The text is padded only when a reason follows it, so lines without reasons do not end in
    // padding.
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
         areasWord(plan.inUseBy.size()) + ": " + areaRanges(plan.inUseBy);
  out +=
      "\n  cdmark beeps twice and asks \"Continue [Y/N]\"; only an answer starting with Y or y"
      " goes on, any other ends the run with exit status 1 and nothing changed.\n";
}

// Fits only where the run has changed nothing by the time it is refused.
void appendRefusal(std::string& out, const Refusal& refusal) {
  out += describeRefusal(refusal) + ". Nothing would change.\n";
}

// The branches follow the stages of the run, and each one that ends the run returns, so the text
// never promises a later stage.
void writeText(const Plan& plan, const PlanRequest& request, bool utf8, std::string& out) {
  out += "cdmark " + escaped(request.basePath, utf8) + " " + std::to_string(request.cdNumber) +
         " on " + std::to_string(plan.areaCount) +
         areasWord(static_cast<std::size_t>(plan.areaCount)) + ":\n";
  if (plan.partialRecordBytes > 0) out += partialRecordNote(plan.partialRecordBytes);
  // Here not even the empty file gets made, so the plain refusal is true. This has to come before
  // the general case of a missing database, which says that a file is created.
  if (plan.databaseMissing && plan.refusal &&
      plan.refusal->reason == RefusalReason::databaseNotCreatable) {
    appendRefusal(out, *plan.refusal);
    return;
  }
  if (plan.databaseMissing) {
    out += "FAREA.DAT does not exist: cdmark would create an empty FAREA.DAT and mark nothing.\n";
    // The empty file is made before the backup's refusal: something does change.
    if (plan.refusal) out += "Then " + describeRefusal(*plan.refusal) + ".\n";
    return;
  }
  // A refusal met before the backup stage may come from a plan that was never scanned. Going on to
  // appendInUse would then report the CD as not in use without having looked.
  if (plan.refusal && !metAtTheBackup(plan.refusal->reason)) {
    appendRefusal(out, *plan.refusal);
    return;
  }
  appendInUse(out, plan, request.cdNumber);
  if (plan.refusal) {
    // When the CD is in use, the refusal is reached only if the user's answer lets the run
    // continue.
    if (!plan.inUseBy.empty()) out += "If the answer goes on, ";
    appendRefusal(out, *plan.refusal);
    return;
  }
  // The backup has begun by then, so unlike a refusal this does not say that nothing would change.
  if (plan.lateEnd) {
    if (!plan.inUseBy.empty()) out += "If the answer goes on, ";
    out += describeLateEnd(*plan.lateEnd) + ".\n";
    return;
  }
  out += "FAREA.DAT is backed up to FAREA.002 before any area changes.\n";
  out += "would mark " + std::to_string(plan.marked.size()) + areasWord(plan.marked.size()) +
         (plan.marked.empty() ? ".\n" : ":\n");
  appendAreaLines(out, plan.marked, false, utf8);
  out += "would skip " + std::to_string(plan.skipped.size()) + areasWord(plan.skipped.size()) +
         (plan.skipped.empty() ? ".\n" : ":\n");
  appendAreaLines(out, plan.skipped, true, utf8);
}

// offlineCd is written whatever the reasons are, so a number there does not by itself mean that
// the area is offline. The reasons array tells that.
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

// Writes a key and its value, so the caller must have an object open. Without a refusal the key is
// left out, and "refused" says so.
void writeJsonRefusal(json::JsonWriter& json, const Refusal& refusal) {
  json.key("refusal");
  json.beginObject();
  json.key("reason");
  json.string(refusalName(refusal.reason));
  json.key("exitStatus");
  json.number(refusal.exitStatus);
  json.key("message");
  json.string(describeRefusal(refusal));
  json.endObject();
}

// Like the refusal, this key is present only when it applies, and it needs an open object.
void writeJsonLateEnd(json::JsonWriter& json, const LateEnd& end) {
  json.key("endAfterBackupBegins");
  json.beginObject();
  json.key("reason");
  json.string(lateEndName(end.reason));
  json.key("exitStatus");
  json.number(end.exitStatus);
  json.key("area");
  json.number(end.area);
  json.key("message");
  json.string(describeLateEnd(end));
  json.endObject();
}

// Apart from the refusal and the late end, the keys are written for every plan, even for stages
// the run would not reach. An empty "wouldMark" therefore has to be read together with "refused"
// and "endAfterBackupBegins".
void writeJson(const Plan& plan, std::int16_t cdNumber, std::string& out) {
  std::vector<std::int64_t> marked;
  for (const PlannedArea& area : plan.marked) marked.push_back(area.number);
  json::JsonWriter json(out);
  json.beginObject();
  json.key("cdNumber");
  json.number(cdNumber);
  json.key("areaCount");
  json.number(plan.areaCount);
  json.key("partialRecordBytes");
  json.number(plan.partialRecordBytes);
  json.key("databaseMissing");
  json.boolean(plan.databaseMissing);
  json.key("tooManyAreas");
  json.boolean(plan.tooManyAreas());
  json.key("refused");
  json.boolean(plan.refusal.has_value());
  if (plan.refusal) writeJsonRefusal(json, *plan.refusal);
  json.key("backupReplaced");
  json.boolean(plan.backupReplaced());
  if (plan.lateEnd) writeJsonLateEnd(json, *plan.lateEnd);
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

// The Plan is complete before either writer touches out.
void planMarking(host::FileSystem& files, const PlanRequest& request, const OutputOptions& options,
                 std::string& out) {
  const Plan plan = planFor(files, request);
  if (options.json) {
    writeJson(plan, request.cdNumber, out);
  } else {
    writeText(plan, request, options.utf8, out);
  }
}

}  // namespace cdmark::farea
