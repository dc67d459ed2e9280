// Whole runs over a host that fails, the way trusted storage engines test their I/O: the k-th
// host call of one kind fails, once and then from then on, with k rising until a run no longer
// meets the fault, for every kind of call a run makes and every refusal the host can give
// there. Whatever the fault, the run ends through the failure report with the code the tables
// give (a refused close goes on), no record is left other than as it was or exactly marked,
// FAREA.002 is never half written, and the console is finished.

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "console/console.h"
#include "failure/dos_error_map.h"
#include "fakes/fake_console_services.h"
#include "fakes/fake_file_system.h"
#include "fakes/fake_program_runner.h"
#include "hardening/board_image.h"
#include "hardening/host_faults.h"
#include "marker/marking_tool.h"
#include "process/program.h"
#include "process/run_command.h"
#include "support/screen_rows.h"

namespace cdmark::hardening {
namespace {

using fakes::FakeFileSystem;
using fakes::FileCall;

constexpr char kDatabase[] = "C:\\BBS\\MWORK\\FAREA.DAT";
constexpr char kBackup[] = "C:\\BBS\\MWORK\\FAREA.002";
constexpr char kTail[] = "C:\\BBS 7";
constexpr std::int16_t kCd = 7;
constexpr int kScreenRows = 25;
// No run of these boards makes this many calls of one kind; reaching it means k never ran out.
constexpr int kMostCallsOfAKind = 400;

struct Board {
  const char* name;
  std::optional<Bytes> database;  // absent: MWORK holds no FAREA.DAT
  std::optional<Bytes> backup;    // FAREA.002 from an earlier run
};

// Eligible areas, one without flagBit1, one already offline, one that already carries the CD
// (so the question is asked and answered yes), and a trailing piece of a record.
Board boardWithEarlierBackup() {
  const Bytes database =
      joined({areaRecord(1, kFlagBit1, 0), areaRecord(2, 0x00, 5),
              areaRecord(3, kFlagBit1 | kOfflineFlag, 3), areaRecord(4, kFlagBit1, kCd),
              areaRecord(5, 0x13, 9), Bytes(1000, 0xA5)});
  const Bytes earlier = joined({areaRecord(11, kFlagBit1, 0), areaRecord(12, 0x00, 5)});
  return {"board", database, earlier};
}

Board boardWithoutDatabase() { return {"no FAREA.DAT", std::nullopt, std::nullopt}; }

// One whole run in process over fresh fakes, with the built-in interpreter making the copy.
class WholeRun {
 public:
  explicit WholeRun(const Board& board) {
    files.addDirectory("C:\\BBS\\MWORK");
    if (board.database) files.setFile(kDatabase, *board.database);
    if (board.backup) files.setFile(kBackup, *board.backup);
    fake.keys.onWait = [this] {
      if (answered_) return;
      answered_ = true;
      fake.keys.type("y\r");
    };
  }

  int run() {
    CommandServices commands{console, runner, files, std::nullopt, {}};
    MarkingTool tool(console, commands);
    ProgramParts parts{console, [&tool] { tool.closeAllFiles(); }};
    return runProgram(parts, [&] { tool.run(kTail); }).exitStatus;
  }

  std::optional<Bytes> fileIfAny(const char* name) const {
    if (!files.hasFile(name)) return std::nullopt;
    return files.fileBytes(name);
  }

  fakes::FakeConsoleServices fake;
  Console console{fake.services()};
  FakeFileSystem files;
  testing::FakeProgramRunner runner;

 private:
  bool answered_ = false;
};

struct Report {
  int code = 0;
  unsigned location = 0;
};

// "Error <code> at pgm-ctr: <location>" at the start of a row.
std::optional<Report> reportOnScreen(const ScreenModel& screen) {
  for (int row = 1; row <= kScreenRows; ++row) {
    const std::string text = testing::rowText(screen, row);
    Report report;
    if (std::sscanf(text.c_str(), "Error %d at pgm-ctr: %u", &report.code, &report.location) == 2) {
      return report;
    }
  }
  return std::nullopt;
}

std::optional<int> lastRefusal(const FakeFileSystem& files, std::set<FileCall> kinds) {
  std::optional<int> refusal;
  for (const auto& call : files.calls()) {
    if (kinds.count(call.kind) != 0 && call.failed) refusal = call.dosError;
  }
  return refusal;
}

int tableCode(std::optional<int> dosError) {
  return dosError ? static_cast<int>(failureForDosError(*dosError)) : -1;
}

// The code the tables give for the refusal that ended the run, found from the place the report
// names and the calls the host saw: a refused call gives its DOS error's code, a record write
// that moves nothing gives 61, and the backup check gives 53 for no FAREA.002 and 61 for one
// that differs. Nothing for a place no host refusal ends a run at.
std::optional<int> codeTheTablesGive(unsigned location, const FakeFileSystem& files) {
  switch (static_cast<FailureLocation>(location)) {
    case FailureLocation::backupDiffers:
    case FailureLocation::databaseShortAfterCopy:
      return static_cast<int>(FailureCode::diskFull);
    case FailureLocation::backupMissing:
      return static_cast<int>(FailureCode::fileNotFound);
    case FailureLocation::openRefused:
      return tableCode(lastRefusal(files, {FileCall::open}));
    case FailureLocation::backupOpen:
      return tableCode(lastRefusal(files, {FileCall::open, FileCall::facts}));
    case FailureLocation::openHeldByAnotherRun:
      return tableCode(lastRefusal(files, {FileCall::openExclusive}));
    case FailureLocation::openCreate:
      return tableCode(lastRefusal(files, {FileCall::createEmpty}));
    case FailureLocation::readTransfer:
    case FailureLocation::backupRead:
      return tableCode(lastRefusal(files, {FileCall::readAt}));
    case FailureLocation::countSize:
      return tableCode(lastRefusal(files, {FileCall::size}));
    case FailureLocation::writeTransfer: {
      std::optional<int> code;
      for (const auto& call : files.callsOf(FileCall::writeAt)) {
        if (call.failed) code = tableCode(call.dosError);
        if (!call.failed && call.moved == 0) code = static_cast<int>(FailureCode::diskFull);
      }
      return code;
    }
    default:
      return std::nullopt;
  }
}

// The built-in COPY counts a refused close of its source as a failed copy; every other close
// the run makes is let go whatever the host says.
bool copySourceCloseRefused(const FakeFileSystem& files) {
  std::optional<host::FileHandle> source;
  for (const auto& call : files.calls()) {
    if (call.kind == FileCall::createTemporaryBeside) break;
    if (call.kind == FileCall::open && !call.failed && call.access == host::OpenAccess::readOnly &&
        FakeFileSystem::normalise(call.name) == kDatabase) {
      source = call.handle;
    }
  }
  bool copying = false;
  for (const auto& call : files.calls()) {
    if (call.kind == FileCall::createTemporaryBeside) copying = true;
    if (copying && call.kind == FileCall::close && call.handle == source) return call.failed;
  }
  return false;
}

// A write cut off past the flags, then every later write refused: the record at hand cannot be
// put back, and stays as the host left it.
bool refusesThePutBack(const HostFault& fault) {
  return fault.repeat == fakes::Repeat::fromThenOn &&
         (fault.effect == FaultEffect::partThenError ||
          fault.effect == FaultEffect::partThenNothing);
}

struct CaseResult {
  std::vector<std::string> lost;      // records, backup or stray files
  std::vector<std::string> misended;  // the end of the run, the report, the console
  bool leftHalfMarked = false;        // by a host that refused the put-back too
};

class FaultMatrix {
 public:
  // Runs the fault at k = 1, 2, ... until a run no longer meets it.
  void runEveryCall(const Board& board, const HostFault& fault) {
    // Cutting short a file no longer than the cut would lengthen it instead.
    if (fault.effect == FaultEffect::shrinks &&
        board.database.value_or(Bytes()).size() <= kShrunkLength) {
      return;
    }
    for (int k = 1; k <= kMostCallsOfAKind; ++k) {
      WholeRun run(board);
      inject(run.files, fault, k, kDatabase);
      const int exitStatus = run.run();
      const bool met = wasMet(run.files, fault, k);
      if (met) ++casesMeetingTheFault_;
      record(board, fault, k, judge(board, fault, met, exitStatus, run));
      if (!met) return;
    }
    ADD_FAILURE() << board.name << ", " << describe(fault, kMostCallsOfAKind) << ": still met";
  }

  int cases() const { return cases_; }
  int casesMeetingTheFault() const { return casesMeetingTheFault_; }
  int casesThatLostAnything() const { return lostCases_; }
  int casesBeyondRepair() const { return beyondRepairCases_; }
  const std::map<std::string, int>& casesByKind() const { return byKind_; }

 private:
  static CaseResult judge(const Board& board, const HostFault& fault, bool met, int exitStatus,
                          const WholeRun& run) {
    CaseResult result;
    const Bytes original = board.database.value_or(Bytes());
    std::vector<Bytes> copiesOf = {original};
    Bytes expected = original;
    if (met && fault.effect == FaultEffect::shrinks) {
      expected.resize(std::min(kShrunkLength, original.size()));
      copiesOf.push_back(expected);
    }
    // A database that was missing is created empty, unless the creation is what failed.
    const Bytes after = run.fileIfAny(kDatabase).value_or(Bytes());
    const DatabaseVerdict verdict = judgeDatabase(expected, after, kCd);
    result.lost = verdict.problems;
    result.leftHalfMarked = !verdict.halfMarked.empty();
    if (result.leftHalfMarked && !(refusesThePutBack(fault) && verdict.halfMarked.size() == 1)) {
      result.lost.push_back("record " + std::to_string(verdict.halfMarked.front()) +
                            " left half marked");
    }
    for (const std::string& problem : backupProblems(copiesOf, board.backup, run.fileIfAny(kBackup),
                                                     verdict.markedRecords > 0)) {
      result.lost.push_back(problem);
    }
    for (const std::string& name : run.files.fileNames()) {
      if (name != kDatabase && name != kBackup) result.lost.push_back("stray file " + name);
    }

    const std::optional<Report> report = reportOnScreen(run.console.screen());
    // A read handed over in pieces is read on: the run goes as though it came whole.
    const bool mustComplete = !met || fault.effect == FaultEffect::readInPieces ||
                              (fault.kind == FileCall::close && !copySourceCloseRefused(run.files));
    if (exitStatus == 0) {
      if (report) result.misended.push_back("a report on the screen, but exit status 0");
      if (!verdict.everyEligibleMarked())
        result.misended.push_back("completed, not every area marked");
      if (run.fileIfAny(kBackup) != copiesOf.back() && run.fileIfAny(kBackup) != original) {
        result.misended.push_back("completed without a whole backup");
      }
    } else if (mustComplete) {
      result.misended.push_back("ended with " + std::to_string(exitStatus) +
                                " though it should complete");
    } else if (!report) {
      result.misended.push_back("exit status " + std::to_string(exitStatus) + " without a report");
    } else {
      const std::optional<int> code = codeTheTablesGive(report->location, run.files);
      if (report->code != exitStatus) {
        result.misended.push_back("report says " + std::to_string(report->code) + ", exit status " +
                                  std::to_string(exitStatus));
      }
      if (code != report->code) {
        result.misended.push_back("report " + std::to_string(report->code) + " at " +
                                  std::to_string(report->location) + ", the tables give " +
                                  (code ? std::to_string(*code) : std::string("no code there")));
      }
    }
    if (run.files.openHandleCount() != 0) result.misended.push_back("files left open");
    if (run.fake.terminal.handBacks != run.fake.terminal.takeBacks) {
      result.misended.push_back("terminal handed back and not taken back");
    }
    if (run.fake.speaker.finishes == 0) result.misended.push_back("console not finished");
    return result;
  }

  void record(const Board& board, const HostFault& fault, int k, const CaseResult& result) {
    ++cases_;
    ++byKind_[kindName(fault.kind)];
    if (!result.lost.empty()) ++lostCases_;
    if (result.leftHalfMarked && result.lost.empty()) ++beyondRepairCases_;
    for (const auto* problems : {&result.lost, &result.misended}) {
      for (const std::string& problem : *problems) {
        if (++problemsShown_ <= kProblemsShown) {
          ADD_FAILURE() << board.name << ", " << describe(fault, k) << ": " << problem;
        }
      }
    }
  }

  static constexpr int kProblemsShown = 40;
  int cases_ = 0;
  int casesMeetingTheFault_ = 0;
  int lostCases_ = 0;
  int beyondRepairCases_ = 0;
  int problemsShown_ = 0;
  std::map<std::string, int> byKind_;
};

TEST(FaultMatrixTest, NoHostFaultLosesAByteOrEndsTheRunOtherThanTheTablesSay) {
  FaultMatrix matrix;
  const std::vector<HostFault> faults = faultCatalogue();
  for (const Board& board : {boardWithEarlierBackup(), boardWithoutDatabase()}) {
    for (const HostFault& fault : faults) matrix.runEveryCall(board, fault);
  }

  std::string byKind;
  for (const auto& [kind, count] : matrix.casesByKind()) {
    byKind += (byKind.empty() ? "" : ", ") + kind + " " + std::to_string(count);
  }
  std::cout << "fault matrix: " << matrix.cases() << " runs, " << matrix.casesMeetingTheFault()
            << " of them meeting their fault (" << faults.size()
            << " faults x call sites x 2 boards; runs by kind: " << byKind << "), "
            << matrix.casesThatLostAnything() << " lost anything; " << matrix.casesBeyondRepair()
            << " left the record at hand cut off because the host refused every later write\n";
  ::testing::Test::RecordProperty("fault_cases", matrix.cases());
  ::testing::Test::RecordProperty("fault_cases_meeting_the_fault", matrix.casesMeetingTheFault());
  ::testing::Test::RecordProperty("fault_cases_that_lost_anything", matrix.casesThatLostAnything());
  ::testing::Test::RecordProperty("fault_cases_put_back_refused", matrix.casesBeyondRepair());
  EXPECT_EQ(matrix.casesThatLostAnything(), 0);
}

}  // namespace
}  // namespace cdmark::hardening
