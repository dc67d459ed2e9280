/*
 * Carries one farea command from its words to an exit status. runFarea parses the words and
 * runCommand picks the command's function, which fills the caller's FareaOutput and returns a
 * status. A run that cannot go on leaves by an exception instead, and runFarea turns that into a
 * status, dropping the output still held and keeping the error text. Only list is given a way to
 * hand output on in pieces before it is done.
 */
#include "farea/farea_program.h"

#include <new>
#include <optional>

#include "failure/escaped_text.h"
#include "failure/run_end.h"
#include "farea/board_file.h"
#include "farea/board_refusal.h"
#include "farea/diff_command.h"
#include "farea/failure_message.h"
#include "farea/farea_arguments.h"
#include "farea/list_command.h"
#include "farea/plan_command.h"
#include "farea/restore_command.h"
#include "farea/show_command.h"
#include "process/usage.h"

namespace cdmark::farea {
namespace {

// std::bad_alloc carries no failure code, so the table's code for it is named here to serve as the
// exit status.
constexpr int kNotEnoughMemory = static_cast<int>(FailureCode::notEnoughMemory);

// The message must be in err before endProgram, which does not come back. Because this never
// returns, callers may use the optional they tested right after the call.
[[noreturn]] void reject(FareaOutput& output, const std::string& message) {
  output.err += "farea: " + message + "\n";
  endProgram(farea_exit_status::rejectedCommandLine);
}

int showCommand(const FareaRequest& request, host::FileSystem& files, const OutputOptions& options,
                FareaOutput& output) {
  const std::optional<std::int64_t> n = parseAreaNumber(request.operand);
  const std::string operand = escaped(request.operand, options.utf8);
  // Checked before the database is opened, so a malformed number is reported as such even where
  // FAREA.DAT is missing.
  if (!n) reject(output, "AREA must be an area number, not \"" + operand + "\"");
  BoardFile database(files, request.basePath, BoardFileKind::database);
  // Numbers run from 1 to the area count. parseAreaNumber lets 0 through, and it is caught here;
  // with an empty database no number passes.
  if (*n < 1 || *n > database.areaCount()) {
    reject(output, "there is no area " + operand + ": FAREA.DAT holds " +
                       std::to_string(database.areaCount()) + " areas");
  }
  showArea(database, *n, options, output.out);
  return farea_exit_status::success;
}

// The command line is checked as cdmark checks its own: a base path holding a blank, then the
// CD number, both before the database is opened.
int planCommand(const FareaRequest& request, host::FileSystem& files, bool comspecSet,
                const OutputOptions& options, FareaOutput& output) {
  // Only the presence of a refusal counts here, and the run ends with farea's own status. list
  // passes the same refusal on to its listing instead and goes on.
  if (commandLineRefusal(request.basePath)) {
    reject(output, "cdmark rejects base path \"" + escaped(request.basePath, options.utf8) +
                       "\" (\"Invalid command line parameter!\"): given with the CD number as "
                       "two arguments, a base path cannot hold a blank");
  }
  // 0 fails the range test; 40000 does not fit 16 bits, leaves the number at 0 and fails the same
  // way.
  const std::optional<std::int16_t> cdNumber = parseCdNumber(request.operand);
  if (!cdNumber) {
    reject(output, "cdmark rejects CD number \"" + escaped(request.operand, options.utf8) +
                       "\" (\"Invalid Offline CD Number!\"): it takes 1 to 9999");
  }
  // Once planMarking returns, the status is success whatever the plan foretells.
  planMarking(files, {request.basePath, *cdNumber, comspecSet}, options, output.out);
  return farea_exit_status::success;
}

int listCommand(const FareaRequest& request, host::FileSystem& files, bool comspecSet,
                const OutputOptions& options, FareaOutput& output) {
  BoardFile database(files, request.basePath, BoardFileKind::database);
  // Without a writeOut the listing gathers in out for the caller. The lambda holds a reference to
  // output, so it must not be kept beyond this call.
  const HandOnPiece handOn =
      output.writeOut ? HandOnPiece([&output] { output.handOnOut(); }) : HandOnPiece();
  // The refusal is worked out as an argument, so a failure while finding it comes before any piece
  // is handed on. A refusal does not change the exit status.
  listAreas(database, options, output.out,
            boardRefusal(request.basePath, database.areaCount(), comspecSet,
                         backupIsTheDatabase(files, request.basePath)),
            handOn);
  return farea_exit_status::success;
}

int diffCommand(const FareaRequest& request, host::FileSystem& files, const OutputOptions& options,
                FareaOutput& output) {
  // The database comes first, so when neither file can be opened the failure names FAREA.DAT.
  BoardFile database(files, request.basePath, BoardFileKind::database);
  BoardFile backup(files, request.basePath, BoardFileKind::backup);
  // Differences are a result, not a failure: the status is returned rather than thrown, so
  // runFarea keeps the output.
  return diffAreas(database, backup, options, output.out) ? farea_exit_status::differencesFound
                                                          : farea_exit_status::success;
}

int runCommand(const FareaRequest& request, host::FileSystem& files,
               const FareaEnvironment& environment, FareaOutput& output) {
  const OutputOptions options{request.json, environment.utf8};
  switch (request.command) {
    case FareaCommand::help:
      output.out += kUsage;
      return farea_exit_status::success;
    case FareaCommand::version:
      output.out += versionTextOf("farea");
      return farea_exit_status::success;
    case FareaCommand::restore:
      // restore takes no OutputOptions, since parseFareaArguments accepts no --json for it.
      return restoreBackup(files, request.basePath, environment.utf8, output.out, output.err);
    case FareaCommand::list:
      return listCommand(request, files, environment.comspecSet, options, output);
    case FareaCommand::show:
      return showCommand(request, files, options, output);
    case FareaCommand::plan:
      return planCommand(request, files, environment.comspecSet, options, output);
    // diff leaves the switch for the return below, so the function ends in a return without
    // needing a default label.
    case FareaCommand::diff:
      break;
  }
  return diffCommand(request, files, options, output);
}

}  // namespace

void FareaOutput::handOnOut() {
  // With no writeOut, out must not be cleared: it holds the only copy.
  if (!writeOut || out.empty()) return;
  // After one failed write no later piece is tried, so the reader never gets a listing with a hole
  // in it. out is still cleared, which keeps a long listing from piling up in memory.
  if (!outWriteFailed && !writeOut(out)) outWriteFailed = true;
  out.clear();
}

int runFarea(const std::vector<std::string>& words, host::FileSystem& files,
             const FareaEnvironment& environment, FareaOutput& output) {
  const std::optional<FareaRequest> request = parseFareaArguments(words);
  if (!request) {
    // Usage goes to err here because the words were wrong; asked for with --help it goes to out.
    output.err += kUsage;
    return farea_exit_status::rejectedCommandLine;
  }
  // What a command found is written only when it found all of it: half a listing, or half a
  // JSON array, would pass for a whole one.
  try {
    return runCommand(*request, files, environment, output);
  } catch (const ProgramEnd& end) {
    // This reaches only what is still held: pieces already handed on stay written. The reason for
    // the end is already in err.
    output.out.clear();
    return end.exitStatus;
  } catch (const Failure& failure) {
    output.out.clear();
    output.err += failureMessage(failure, request->basePath, environment.utf8) + "\n";
    // The failure code is itself the exit status: an access fault, code 75, ends farea with 75.
    return static_cast<int>(failure.code);
  } catch (const std::bad_alloc&) {
    output.out.clear();
    output.err += "farea: not enough memory\n";
    return kNotEnoughMemory;
  }
}

}  // namespace cdmark::farea
