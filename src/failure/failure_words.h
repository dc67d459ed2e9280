#pragma once
// Failures in words, for people: what a failure is, what it concerns, and the one line both
// programs write on standard error when a failure ends a run, e.g.
// "cdmark: path not found: board/MWORK (Error 76 at pgm-ctr: 203)".
//
// The words come from one table for cdmark and farea. A row names a place, a failure code, a
// cause the host gave, or some of them; a failure gets the words of the row that fits it most
// closely, its place counting first, its cause next, its code last. The code and location a
// failure reports never change with its words.

#include <string>
#include <string_view>

#include "failure/failure_cause.h"
#include "failure/failure_codes.h"
#include "failure/failure_locations.h"
#include "failure/run_end.h"

namespace cdmark {

// A few words for the code alone ("path not found"), as the failure table names it.
std::string_view failureWords(FailureCode code);
// The few words that fit the failure most closely ("in use by another cdmark run").
std::string_view failureWords(const Failure& failure);

// The longer reason given to someone looking at a board: `file` is the file that could not be
// opened or read ("FAREA.DAT"), named where the reason speaks of it.
std::string failureReason(FailureCode code, std::string_view file);
std::string failureReason(const Failure& failure, std::string_view file);

// What a failure at a place concerns.
enum class FailureSubject {
  nothingNamed,  // the console, or a place that concerns no file
  database,      // FAREA.DAT
  backup,        // FAREA.002
  interpreter,   // the command interpreter named by COMSPEC
  commandLine,
};
FailureSubject failureSubjectAt(FailureLocation location);

// What the run knows by the time a failure ends it; empty when not known yet.
struct FailureContext {
  std::string basePath;
  std::string interpreter;
  // What the program's own interpreter said of its copy when the copy did not work ("Access
  // denied"); empty when it said nothing of the kind, or when an outside one ran.
  std::string interpreterSaid;
  // The reader's codeset is UTF-8: its characters in a name stand as they are, not escaped.
  bool utf8 = false;
};

// The file or directory a failure concerns, as the user would type it: for a directory on the
// path that was not found, the directory the file lies in; empty when the failure names none.
// Its bytes as they are: the summary line escapes what is not printable.
std::string failureSubjectName(FailureCode code, FailureLocation location,
                               const FailureContext& context);
std::string failureSubjectName(const Failure& failure, const FailureContext& context);

// "Error 76 at pgm-ctr: 203" as the failure report writes it; without a place, "Error 76".
std::string failureReportText(FailureCode code, FailureLocation location);

// "<program>: <words>: <subject> (<report text>)", without the line end; without a subject the
// words stand alone. After a check of the copy, what the interpreter said of it follows the
// words. Every byte of a name that is not printable is escaped.
std::string failureSummaryLine(std::string_view program, FailureCode code, FailureLocation location,
                               const FailureContext& context);
std::string failureSummaryLine(std::string_view program, const Failure& failure,
                               const FailureContext& context);

}  // namespace cdmark
