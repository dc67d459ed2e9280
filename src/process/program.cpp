#include "process/program.h"

#include <array>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "failure/failure_codes.h"
#include "failure/failure_locations.h"
#include "failure/failure_words.h"
#include "failure/pending_failure.h"
#include "failure/run_end.h"

namespace cdmark {
namespace {

// The checks made before anything else, in this order; the first that does not pass prints its
// message on standard output and ends the run. None has a meaning on this host, so each passes.
bool dosVersionPasses() { return true; }     // DOS 2.0 or later
bool programMemoryPasses() { return true; }  // room enough to hold the program
bool processorPasses() { return true; }      // an 80386 or later

struct StartupCheck {
  bool (*passes)();
  const char* messageWhenNot;
};

constexpr std::array<StartupCheck, 3> kStartupChecks = {{
    {dosVersionPasses, "No DOS 2.0+"},
    {programMemoryPasses, "Program too big"},
    {processorPasses, "No 80386+"},
}};

// The message of the first check that does not pass, if any.
std::optional<const char*> failedStartupCheck() {
  for (const StartupCheck& check : kStartupChecks) {
    if (!check.passes()) return check.messageWhenNot;
  }
  return std::nullopt;
}

void finishRun(ProgramParts& parts) {
  parts.closeAllFiles();
  parts.console.finish();
}

FailureContext contextOf(const ProgramParts& parts) {
  return parts.failureContext ? parts.failureContext() : FailureContext{};
}

// "Error", the code and, when the place is known, " at pgm-ctr:" and the location, on a line
// of its own with no line end after it. A pending failure is reported in place of this one.
// Nothing here looks at the break flag: a report is never swallowed.
// The same failure, in words and naming the file concerned, goes to standard error afterwards.
RunOutcome reportFailure(ProgramParts& parts, Failure failure) {
  if (const std::optional<FailureCode> pending = takePendingFailure()) {
    // The host's cause belongs to the failure raised, not to the pending one reported.
    if (*pending != failure.code) failure = Failure{*pending, failure.location};
  }
  Console& console = parts.console;
  console.resetForReport();
  console.endLine();
  console.writeUnchecked(failureReportText(failure.code, failure.location));
  std::string note = failureSummaryLine("cdmark", failure, contextOf(parts)) + "\n";
  finishRun(parts);
  return {static_cast<int>(failure.code), std::move(note)};
}

std::string notesOf(const ProgramParts& parts) {
  return parts.notes ? parts.notes() : std::string();
}

RunOutcome endedRun(ProgramParts& parts, const std::function<void()>& body) {
  if (const std::optional<const char*> message = failedStartupCheck()) {
    std::cout << *message << std::flush;
    return {exit_status::success, {}};
  }
  // The ends are taken out of the handlers, so the report runs with the unwinding done.
  std::optional<Failure> failure;
  try {
    body();
    endProgram();
  } catch (const ProgramEnd& end) {
    finishRun(parts);
    return {end.exitStatus, end.note.empty() ? std::string() : end.note + "\n"};
  } catch (const Failure& raised) {
    failure = raised;
  } catch (const std::bad_alloc&) {
    failure = Failure{FailureCode::notEnoughMemory, FailureLocation::outOfMemory};
  }
  return reportFailure(parts, *failure);
}

}  // namespace

RunOutcome runProgram(ProgramParts& parts, const std::function<void()>& body) {
  RunOutcome outcome = endedRun(parts, body);
  outcome.note = notesOf(parts) + outcome.note;
  return outcome;
}

}  // namespace cdmark
