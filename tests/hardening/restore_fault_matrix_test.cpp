// farea restore over a host that fails, as the marking run's fault matrix does it: every kind
// of file call the restore makes, each refusal the host can give, on the k-th call, once and
// then from then on, with k rising until the restore no longer meets the fault. Whatever the
// fault, FAREA.DAT is either the database as it was or the backup whole, FAREA.002 is as it
// was, no temporary is left, every file is closed, and the run ends with the failure code the
// tables give (or completes, where the fault is one it reads on past).

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "failure/dos_error_map.h"
#include "fakes/fake_file_system.h"
#include "farea/farea_program.h"
#include "hardening/board_image.h"
#include "hardening/host_faults.h"

namespace cdmark::hardening {
namespace {

using fakes::FakeFileSystem;
using fakes::FileCall;

constexpr char kBase[] = "C:\\BBS";
constexpr char kDatabase[] = "C:\\BBS\\MWORK\\FAREA.DAT";
constexpr char kBackup[] = "C:\\BBS\\MWORK\\FAREA.002";
constexpr std::int16_t kCd = 7;
constexpr int kMostCallsOfAKind = 400;
// farea's status for a FAREA.002 that is no copy of FAREA.DAT from before a run.
constexpr int kNotThisBoards = farea::farea_exit_status::backupNotThisBoards;

// Enough areas for more than one transfer, a piece after the last, and the backup a run made.
struct RestoreBoard {
  Bytes backup;
  Bytes database;
};

RestoreBoard restoreBoard() {
  std::vector<Bytes> areas;
  for (std::uint16_t n = 1; n <= 70; ++n) {
    areas.push_back(areaRecord(n, n % 3 == 0 ? 0x00 : kFlagBit1, static_cast<std::int16_t>(n % 5)));
  }
  areas.push_back(Bytes(700, 0x5A));
  const Bytes backup = joined(areas);
  return {backup, fullyMarked(backup, kCd)};
}

struct RestoreRun {
  FakeFileSystem files;
  farea::FareaOutput output;
  int status = -1;
};

void layBoard(RestoreRun& run, const RestoreBoard& board) {
  run.files.addDirectory("C:\\BBS\\MWORK");
  run.files.setFile(kDatabase, board.database);
  run.files.setFile(kBackup, board.backup);
}

// "(Error N at pgm-ctr: L)" at the end of the message.
std::optional<std::pair<int, unsigned>> reportIn(const std::string& message) {
  const std::size_t at = message.rfind("(Error ");
  if (at == std::string::npos) return std::nullopt;
  int code = 0;
  unsigned location = 0;
  if (std::sscanf(message.c_str() + at, "(Error %d at pgm-ctr: %u)", &code, &location) != 2) {
    return std::nullopt;
  }
  return std::pair{code, location};
}

// The codes a fault may end the restore with.
std::vector<int> codesFor(const HostFault& fault) {
  switch (fault.effect) {
    case FaultEffect::dosError:
      return {static_cast<int>(failureForDosError(fault.dosError))};
    case FaultEffect::partThenError:
      return {static_cast<int>(failureForDosError(fault.dosError)),
              static_cast<int>(FailureCode::diskFull)};
    case FaultEffect::nothingMoved:
    case FaultEffect::partOfRecord:
    case FaultEffect::partThenNothing:
      return {static_cast<int>(FailureCode::diskFull)};
    case FaultEffect::shrinks:
      return {kNotThisBoards};
    case FaultEffect::readInPieces:
      break;
  }
  return {};
}

std::vector<std::string> judge(const RestoreBoard& board, const HostFault& fault, bool met,
                               const RestoreRun& run) {
  std::vector<std::string> problems;
  Bytes shrunk = board.database;
  shrunk.resize(std::min(kShrunkLength, shrunk.size()));
  const Bytes after = run.files.fileBytes(kDatabase);
  const bool asItWas =
      after == board.database || (met && fault.effect == FaultEffect::shrinks && after == shrunk);
  const bool restored = after == board.backup;
  if (!asItWas && !restored) problems.push_back("FAREA.DAT neither as it was nor restored");
  if (run.files.fileBytes(kBackup) != board.backup) problems.push_back("FAREA.002 changed");
  for (const std::string& name : run.files.fileNames()) {
    if (name != kDatabase && name != kBackup) problems.push_back("stray file " + name);
  }
  if (run.files.openHandleCount() != 0) problems.push_back("files left open");

  // A close refused is let go, a read in pieces read on, and a write that moved part of its
  // bytes continued (a piece shorter than the cut is no cut at all): the restore may complete.
  const bool mayComplete =
      !met || fault.kind == FileCall::close || fault.effect == FaultEffect::readInPieces ||
      fault.effect == FaultEffect::partOfRecord || fault.effect == FaultEffect::partThenNothing ||
      fault.effect == FaultEffect::partThenError;
  if (run.status == 0) {
    if (!restored) problems.push_back("exit status 0, FAREA.DAT not restored");
    if (!mayComplete) problems.push_back("completed though the fault should end it");
    return problems;
  }
  if (restored) problems.push_back("restored, but exit status " + std::to_string(run.status));
  const std::vector<int> allowed = codesFor(fault);
  if (std::find(allowed.begin(), allowed.end(), run.status) == allowed.end()) {
    problems.push_back("exit status " + std::to_string(run.status) + " the tables do not give");
  }
  if (run.output.err.rfind("farea: ", 0) != 0 ||
      run.output.err.find('\n') + 1 != run.output.err.size()) {
    problems.push_back("not one farea line on standard error: " + run.output.err);
  }
  if (run.status != kNotThisBoards) {
    const auto report = reportIn(run.output.err);
    if (!report || report->first != run.status || report->second < 600 || report->second > 699) {
      problems.push_back("no report of farea's own with the exit status: " + run.output.err);
    }
  }
  if (!run.output.out.empty()) problems.push_back("output from a restore that failed");
  return problems;
}

TEST(RestoreFaultMatrixTest, NoHostFaultLeavesFareaDatOtherThanWholeOldOrWholeNew) {
  const RestoreBoard board = restoreBoard();
  int runs = 0;
  int met = 0;
  int restored = 0;
  int shown = 0;
  std::map<std::string, int> byKind;
  for (const HostFault& fault : faultCatalogue()) {
    for (int k = 1; k <= kMostCallsOfAKind; ++k) {
      RestoreRun run;
      layBoard(run, board);
      inject(run.files, fault, k, kDatabase);
      run.status = farea::runFarea({"restore", kBase}, run.files, {}, run.output);
      const bool wasMetNow = wasMet(run.files, fault, k);
      ++runs;
      ++byKind[kindName(fault.kind)];
      if (wasMetNow) ++met;
      if (run.files.fileBytes(kDatabase) == board.backup) ++restored;
      for (const std::string& problem : judge(board, fault, wasMetNow, run)) {
        if (++shown <= 40) ADD_FAILURE() << describe(fault, k) << ": " << problem;
      }
      if (!wasMetNow) break;
      ASSERT_LT(k, kMostCallsOfAKind) << describe(fault, k) << ": still met";
    }
  }
  std::string kinds;
  for (const auto& [kind, count] : byKind) {
    kinds += (kinds.empty() ? "" : ", ") + kind + " " + std::to_string(count);
  }
  std::cout << "restore fault matrix: " << runs << " runs, " << met << " meeting their fault, "
            << restored << " restored (runs by kind: " << kinds << ")\n";
  RecordProperty("restore_fault_cases", runs);
  EXPECT_EQ(shown, 0);
}

}  // namespace
}  // namespace cdmark::hardening
