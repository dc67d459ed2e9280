/*
 * Turns the conditions that stop a cdmark run into a Refusal, which carries a reason, an exit
 * status and perhaps the host's cause, and turns that value into a name for scripts or a sentence
 * for people. A check that finds nothing returns an empty optional, so boardRefusal and
 * backupRefusal can chain checks and report the first refusal found. openingRefusal and
 * creationRefusal stand outside that chain, because they start from a failure the caller has
 * already met. No state is shared; facts such as the area count come in as arguments.
 */
#include "farea/board_refusal.h"

#include "areadb/marking_rules.h"
#include "failure/exit_status.h"
#include "failure/failure_codes.h"
#include "failure/failure_words.h"

namespace cdmark::farea {
namespace {

int codeOf(FailureCode code) { return static_cast<int>(code); }

// What the host gave as the cause, in the words of the failure table.
std::string causeWords(const Refusal& refusal) {
  // The same failure code goes in here as creationRefusal puts in the exit status, so the words
  // and the status speak of one failure.
  return std::string(failureWords(
      Failure{FailureCode::pathFileAccessFault, FailureLocation::unknown, refusal.cause}));
}

std::string why(const Refusal& refusal) {
  // There is no default label, so a compiler that warns of unhandled enumerators can point at a
  // reason added later. Until such a reason has its own case it falls through to the FAREA.002
  // sentence at the end.
  switch (refusal.reason) {
    case RefusalReason::blankInBasePath:
      return "the base path holds a blank, and cdmark takes no blank in its first argument";
    case RefusalReason::nameNotReachable:
      // A caller that knows only the failure code leaves the cause unnamed and gets the sentence
      // listing the possible grounds; a named cause gets the failure table's own words.
      if (refusal.cause != FailureCause::unnamed) {
        return "FAREA.DAT cannot be opened: " +
               failureReason(Failure{FailureCode::pathFileAccessFault, FailureLocation::unknown,
                                     refusal.cause},
                             "FAREA.DAT");
      }
      return "FAREA.DAT or a directory on its path cannot be opened: access is denied, or two "
             "names differ only in case and neither is spelled as given";
    case RefusalReason::databaseNotCreatable:
      return "FAREA.DAT does not exist, and cdmark cannot make it in MWORK (" +
             causeWords(refusal) + ")";
    case RefusalReason::tooManyAreas:
      return "it numbers at most " + std::to_string(marking_rules::kMostAreas) + " areas";
    case RefusalReason::copyCommandTooLong:
      return "COMSPEC is set, and the copy command would be longer than the " +
             std::to_string(marking_rules::kExternalCommandLimit) +
             " characters an outside interpreter takes";
    case RefusalReason::interpreterSyntax:
      return "COMSPEC is set, and the base path holds one of < > | & ^ \" %, which the "
             "interpreter would read as its own syntax";
    case RefusalReason::controlByte:
      return "COMSPEC is set, and the base path holds a control byte, which would end or bend "
             "the interpreter's command line";
    case RefusalReason::backupIsTheDatabase:
      break;
  }
  return "FAREA.002 is FAREA.DAT itself under another name, so the copy would go onto the "
         "database";
}

// The leading blank is part of the phrase, since describeRefusal sets it straight after the
// status: "Error 6" and " before the backup".
std::string when(RefusalReason reason) {
  return metAtTheBackup(reason) ? " before the backup" : " before reading an area";
}

}  // namespace

std::optional<Refusal> commandLineRefusal(const Text& basePath) {
  if (!marking_rules::holdsBlank(basePath)) return std::nullopt;
  return Refusal{RefusalReason::blankInBasePath, exit_status::rejectedCommandLine};
}

std::optional<Refusal> openingRefusal(int failureCode, FailureCause cause) {
  // Failures with another code give nothing here, and the caller must deal with them itself. A
  // missing FAREA.DAT has its own path through creationRefusal.
  if (failureCode != codeOf(FailureCode::pathFileAccessFault)) return std::nullopt;
  return Refusal{RefusalReason::nameNotReachable, failureCode, cause};
}

// Not optional, unlike its neighbours: call it only once it is known that MWORK takes no new file.
Refusal creationRefusal(FailureCause cause) {
  return Refusal{RefusalReason::databaseNotCreatable, codeOf(FailureCode::pathFileAccessFault),
                 cause};
}

std::optional<Refusal> areaCountRefusal(std::int64_t areaCount) {
  if (!marking_rules::isTooManyAreas(areaCount)) return std::nullopt;
  return Refusal{RefusalReason::tooManyAreas, codeOf(marking_rules::kTooManyAreasFailure)};
}

namespace {

// Only where cdmark refuses the command; where it copies with its built-in COPY instead, the
// run goes on.
std::optional<Refusal> externalCommandRefusal(const Text& basePath) {
  using marking_rules::CommandRefusal;
  const int commandFailure = codeOf(marking_rules::kCommandRefusalFailure);
  // backupRefusal calls this only with COMSPEC set, so that is passed as a constant.
  const marking_rules::CopyDecision copy = marking_rules::copyDecisionFor(basePath, true);
  // The route decides before the reason does: unfitForInterpreter is looked at only for a refused
  // copy.
  if (copy.route != marking_rules::CopyRoute::refused) return std::nullopt;
  switch (copy.unfitForInterpreter) {
    case CommandRefusal::tooLong:
      return Refusal{RefusalReason::copyCommandTooLong, commandFailure};
    case CommandRefusal::interpreterSyntax:
      return Refusal{RefusalReason::interpreterSyntax, commandFailure};
    case CommandRefusal::controlByte:
      return Refusal{RefusalReason::controlByte, commandFailure};
    case CommandRefusal::none:
      break;
  }
  return std::nullopt;
}

}  // namespace

std::optional<Refusal> backupRefusal(const Text& basePath, bool comspecSet, bool backupIsDatabase) {
  // The command is judged before the file's identity. With both at fault, a copy command too long
  // gives status 64, and the 75 of a FAREA.002 that is FAREA.DAT is not reported.
  if (comspecSet) {
    if (auto refusal = externalCommandRefusal(basePath)) return refusal;
  }
  if (backupIsDatabase) {
    return Refusal{RefusalReason::backupIsTheDatabase, codeOf(FailureCode::pathFileAccessFault)};
  }
  return std::nullopt;
}

std::optional<Refusal> boardRefusal(const Text& basePath, std::int64_t areaCount, bool comspecSet,
                                    bool backupIsDatabase) {
  // The first hit wins: a base path with a blank on a board with too many areas gives status 2,
  // not 6.
  if (auto refusal = commandLineRefusal(basePath)) return refusal;
  if (auto refusal = areaCountRefusal(areaCount)) return refusal;
  return backupRefusal(basePath, comspecSet, backupIsDatabase);
}

bool metAtTheBackup(RefusalReason reason) {
  switch (reason) {
    case RefusalReason::blankInBasePath:
    case RefusalReason::nameNotReachable:
    case RefusalReason::databaseNotCreatable:
    case RefusalReason::tooManyAreas:
      return false;
    // A reason added to the enum counts as met at the backup unless it is listed above, and when()
    // words it accordingly.
    default:
      break;
  }
  return true;
}

// The strings are written out by hand, so renaming an enumerator does not change what scripts
// read.
const char* refusalName(RefusalReason reason) {
  switch (reason) {
    case RefusalReason::blankInBasePath:
      return "blankInBasePath";
    case RefusalReason::nameNotReachable:
      return "nameNotReachable";
    case RefusalReason::databaseNotCreatable:
      return "databaseNotCreatable";
    case RefusalReason::tooManyAreas:
      return "tooManyAreas";
    case RefusalReason::copyCommandTooLong:
      return "copyCommandTooLong";
    case RefusalReason::interpreterSyntax:
      return "interpreterSyntax";
    case RefusalReason::controlByte:
      return "controlByte";
    case RefusalReason::backupIsTheDatabase:
      break;
  }
  return "backupIsTheDatabase";
}

std::string describeRefusal(const Refusal& refusal) {
  // Taken first because its status is no failure code: "Error 2 before reading an area" would be
  // the wrong wording for a run that ends at its command line.
  if (refusal.reason == RefusalReason::blankInBasePath) {
    return "cdmark would refuse the command line (\"Invalid command line parameter!\", exit "
           "status " +
           std::to_string(refusal.exitStatus) + "): " + why(refusal);
  }
  const std::string status = std::to_string(refusal.exitStatus);
  return "cdmark would stop with Error " + status + when(refusal.reason) + ": " + why(refusal) +
         ", and exit with status " + status;
}

}  // namespace cdmark::farea
