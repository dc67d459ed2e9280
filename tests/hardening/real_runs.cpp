/*
 * Runs a command in a pseudo-terminal and turns what it left behind into lists of problems that a
 * test can print. The finished run is searched for a failure report, and the board's files are
 * compared with the bytes they held before. howItEnded needs both results, so judgeBoard comes
 * first, after the process has ended. codesForHostError supplies the rule by which howItEnded
 * accepts a code at a reported location. An empty list means that no problem was found.
 */
#include "hardening/real_runs.h"

#include <cerrno>
#include <cstdio>
#include <sstream>

#include "failure/dos_error_map.h"
#include "failure/failure_codes.h"
#include "failure/failure_locations.h"
#include "host/posix/errno_to_dos.h"
#include "support/scoped_temp_dir.h"

namespace cdmark::hardening {
namespace {

// Both numbers must parse, so a line that merely contains "Error " gives nothing; only the first
// "Error " in the line is tried. "Error 70 at pgm-ctr: 626" gives code 70 and location 626.
std::optional<Report> reportIn(const std::string& line) {
  const std::size_t at = line.find("Error ");
  if (at == std::string::npos) return std::nullopt;
  Report report;
  if (std::sscanf(line.c_str() + at, "Error %d at pgm-ctr: %u", &report.code, &report.location) !=
      2) {
    return std::nullopt;
  }
  return report;
}

int codeOf(FailureCode code) { return static_cast<int>(code); }

}  // namespace

e2e::RunSetup runOver(const RealBoard& board, std::map<std::string, std::string> environment) {
  e2e::RunSetup setup;
  setup.arguments = {board.basePath(), std::to_string(kRealRunCd)};
  setup.setEnvironment = std::move(environment);
  return setup;
}

e2e::FinishedRun runWrappedInPty(std::vector<std::string> argv) {
  // Declared before the session so that it is destroyed after it: the configuration and the output
  // file must exist for as long as the program runs.
  const ScopedTempDir scratch;
  const auto soundConfiguration = scratch.path() / "alsa.conf";
  // An empty ALSA configuration defines no device, so the result does not depend on the host's
  // sound hardware.
  writeBytes(soundConfiguration, {});
  e2e::SessionOptions options;
  options.argv = std::move(argv);
  options.standardOutputFile = scratch.path() / "stdout";
  options.setEnvironment = {{"ALSA_CONFIG_PATH", soundConfiguration.string()}};
  options.removeFromEnvironment = {"COMSPEC"};
  e2e::PtySession session(std::move(options));

  e2e::FinishedRun run;
  // Everything below is read after the exit, so it is the final state and not a passing one.
  run.end = session.waitForExit();
  for (int i = 1; i <= session.rows(); ++i) run.rows.push_back(session.row(i));
  run.cursor = session.cursor();
  run.cursorVisible = session.cursorVisible();
  run.bells = session.bells();
  run.modeAtStart = session.modeAtStart();
  run.modeAtEnd = session.termiosOfTerminal();
  // standardError is not filled here, so reportOf has only the screen and this text to search for
  // such runs.
  run.standardOutput = contentsOf(scratch.path() / "stdout");
  run.transcript = session.transcript();
  return run;
}

// The screen is searched before the streams and the first match wins. Each row is parsed alone, so
// a report must fit on one row to be found there.
std::optional<Report> reportOf(const e2e::FinishedRun& run) {
  for (const std::string& row : run.rows) {
    if (auto report = reportIn(row)) return report;
  }
  for (const std::string* stream : {&run.standardOutput, &run.standardError}) {
    std::istringstream lines(*stream);
    for (std::string line; std::getline(lines, line);) {
      if (auto report = reportIn(line)) return report;
    }
  }
  return std::nullopt;
}

BoardAfter judgeBoard(const RealBoard& board, const BoardBefore& before) {
  BoardAfter after;
  // A missing database is judged as an empty one, so its absence still goes through the
  // comparison.
  after.database = judgeDatabase(before.database, board.database().value_or(Bytes()), kRealRunCd);
  after.lost = after.database.problems;
  // Half-marked records are listed apart from the other problems; adding them here lets a caller
  // check `lost` alone.
  for (const int record : after.database.halfMarked) {
    after.lost.push_back("record " + std::to_string(record) + " left half marked");
  }
  for (const std::string& problem : backupProblems({before.database}, before.backup, board.backup(),
                                                   after.database.markedRecords > 0)) {
    after.lost.push_back(problem);
  }
  for (const std::string& name : board.strayFiles()) after.lost.push_back("stray file " + name);
  return after;
}

AllowedCodes codesForHostError(int hostError) {
  std::set<int> refused;
  // The caller knows the errno but not which call met it, and the DOS error depends on the place,
  // so the codes for all three places are accepted.
  for (const auto place :
       {host::ErrnoPlace::lastName, host::ErrnoPlace::directory, host::ErrnoPlace::openHandle}) {
    refused.insert(codeOf(failureForDosError(host::dosErrorForErrno(hostError, place).code)));
  }
  // A write refused for lack of room moves too few bytes.
  if (host::isOutOfRoom(hostError)) refused.insert(codeOf(FailureCode::diskFull));
  // The set is captured by copy because the returned function outlives this call.
  return [refused](unsigned location) {
    std::set<int> allowed = refused;
    switch (static_cast<FailureLocation>(location)) {
      // At these locations the code is fixed, whatever the errno was.
      case FailureLocation::backupDiffers:
      case FailureLocation::databaseShortAfterCopy:
        return std::set<int>{codeOf(FailureCode::diskFull)};
      case FailureLocation::backupMissing:
        return std::set<int>{codeOf(FailureCode::fileNotFound)};
      case FailureLocation::readTransfer:
      case FailureLocation::writeTransfer:
        // An open refused for reading and writing falls back to one way only, and the transfer
        // the other way is then refused (75); a write that moves nothing is 61.
        allowed.insert(codeOf(FailureCode::pathFileAccessFault));
        allowed.insert(codeOf(FailureCode::diskFull));
        return allowed;
      case FailureLocation::openRefused:
      case FailureLocation::openHeldByAnotherRun:
      case FailureLocation::openCreate:
      case FailureLocation::countSize:
      case FailureLocation::backupOpen:
      case FailureLocation::backupRead:
        return allowed;
      // An empty set accepts no code, so a report from any other location becomes a problem in
      // howItEnded.
      default:
        return std::set<int>{};
    }
  };
}

// Reads only the database verdict from `after`; the losses in `after.lost` are left for the caller
// to check.
std::vector<std::string> howItEnded(const e2e::FinishedRun& run, const BoardAfter& after,
                                    const AllowedCodes& allowed) {
  std::vector<std::string> problems;
  // Without an exit status there is nothing to compare, so this problem is returned alone and the
  // later checks are skipped.
  if (run.end.kind != e2e::ProcessEnd::Kind::exited) {
    std::ostringstream end;
    end << run.end;
    return {"ended " + end.str()};
  }
  const int status = run.end.value;
  const std::optional<Report> report = reportOf(run);
  if (status == 0) {
    if (report) problems.push_back("a failure report, but exit status 0");
    if (!after.database.everyEligibleMarked()) problems.push_back("exit status 0, not all marked");
  } else if (!report) {
    problems.push_back("exit status " + std::to_string(status) + " without a failure report");
  } else {
    // The two checks are independent: report 70 with exit status 75 is one problem, and a second
    // if 70 is not allowed at that location.
    if (report->code != status) {
      problems.push_back("report " + std::to_string(report->code) + ", exit status " +
                         std::to_string(status));
    }
    if (allowed(report->location).count(report->code) == 0) {
      problems.push_back("report " + std::to_string(report->code) + " at " +
                         std::to_string(report->location) + " is not what the tables give there");
    }
  }
  if (!(run.modeAtEnd == run.modeAtStart)) problems.push_back("terminal mode not restored");
  return problems;
}

}  // namespace cdmark::hardening
