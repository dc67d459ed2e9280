#pragma once
// Failures in words, for people: what each failure code means, what a failure at each place
// concerns, and the one line both programs write on standard error when a failure ends a run,
// e.g. "cdmark: path not found: board/MWORK (Error 76 at pgm-ctr: 203)".

#include <string>
#include <string_view>

#include "failure/failure_codes.h"
#include "failure/failure_locations.h"

namespace cdmark {

// A few words for the code ("path not found"), as the failure table names it.
std::string_view failureWords(FailureCode code);

// The longer reason given to someone looking at a board: `file` is the file that could not be
// opened or read ("FAREA.DAT"), named where the reason speaks of it.
std::string failureReason(FailureCode code, std::string_view file);

// What a failure at a place concerns.
enum class FailureSubject {
  nothingNamed,  // the console, or a place that concerns no file
  database,      // FAREA.DAT
  backup,        // FAREA.002
  interpreter,   // the command interpreter named by COMSPEC
  copyCommand,   // the COPY command that interpreter would have been given
  commandLine,
};
FailureSubject failureSubjectAt(FailureLocation location);

// What the run knows by the time a failure ends it; empty when not known yet.
struct FailureContext {
  std::string basePath;
  std::string interpreter;
};

// The file or directory a failure concerns, as the user would type it: for a path that was not
// found, the directory the file lies in; empty when the failure names none.
std::string failureSubjectName(FailureCode code, FailureLocation location,
                               const FailureContext& context);

// "Error 76 at pgm-ctr: 203" as the failure report writes it; without a place, "Error 76".
std::string failureReportText(FailureCode code, FailureLocation location);

// "<program>: <words>: <subject> (<report text>)", without the line end; without a subject the
// words stand alone.
std::string failureSummaryLine(std::string_view program, FailureCode code, FailureLocation location,
                               const FailureContext& context);

}  // namespace cdmark
