// The real program killed with SIGKILL in the middle of its marking pass: at every record
// write in turn, inside a write cut off by the host, and at random moments. No kill may leave
// FAREA.002 half written or a record torn by anything but a write the host itself cut, and a
// second run with the same CD number, answered yes, finishes the job.
//
// A record lies in one page of the file (records start at multiples of 4096), and the kernel
// looks for a fatal signal only between the pages of a write, so a kill carries out a record's
// pwrite whole or not at all and can tear nothing. A record can only be torn by a write the
// host cuts off (a device that fails part-way, a power cut below the page cache); the shim
// plays that by letting part of the record through before the kill.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <future>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/cdmark_run.h"
#include "hardening/real_runs.h"
#include "support/scoped_temp_dir.h"

namespace cdmark::hardening {
namespace {

constexpr int kAreas = 100;
constexpr std::uint32_t kRandomSeed = 20240605;
constexpr int kRandomKills = 16;

// A hundred areas, most of them eligible, none yet carrying the CD, then a piece of a record;
// and an earlier backup.
BoardBefore hundredAreas() {
  std::vector<Bytes> parts;
  for (int i = 1; i <= kAreas; ++i) {
    std::uint8_t flags = kFlagBit1;
    if (i % 9 == 4) flags = 0x00;
    if (i % 13 == 6) flags = kFlagBit1 | kOfflineFlag;
    if (i % 5 == 0) flags |= 0x11;
    parts.push_back(areaRecord(static_cast<std::uint16_t>(i), flags, i % 7 == 0 ? 9 : 0));
  }
  parts.push_back(Bytes(500, 0x5A));
  return {joined(parts), joined({areaRecord(500, kFlagBit1, 0)})};
}

int eligibleAreas(const Bytes& database) {
  return judgeDatabase(database, database, kRealRunCd).eligibleRecords;
}

bool isTemporary(const std::string& name) { return name.rfind("~cdmark-", 0) == 0; }

struct Kill {
  int atWrite = 0;                       // 0: at a random moment instead
  std::optional<std::size_t> tornBytes;  // the part of that write let through
  std::chrono::microseconds after{0};    // for a random moment: from the start

  static Kill atRecordWrite(int k, std::optional<std::size_t> tornBytes = std::nullopt) {
    Kill kill;
    kill.atWrite = k;
    kill.tornBytes = tornBytes;
    return kill;
  }
  static Kill atMoment(std::chrono::microseconds after) {
    Kill kill;
    kill.after = after;
    return kill;
  }
};

std::string describe(const Kill& kill) {
  if (kill.atWrite == 0) return "kill " + std::to_string(kill.after.count()) + " us in";
  std::string text = "kill at record write " + std::to_string(kill.atWrite);
  if (kill.tornBytes) text += " after " + std::to_string(*kill.tornBytes) + " of its bytes";
  return text;
}

struct KillOutcome {
  std::vector<std::string> problems;
  std::vector<int> halfMarked;  // after both runs
  int strayTemporaries = 0;
  bool killed = false;
};

// A run answered yes when it asks, and not touched otherwise.
e2e::FinishedRun runAnsweringYes(const RealBoard& board) {
  e2e::CdmarkRun run(runOver(board));
  if (run.session().waitForText("Continue [Y/N]")) run.session().send("y\r");
  return run.finish();
}

std::string sanitizerOptionsWithShim() {
  const char* given = std::getenv("ASAN_OPTIONS");
  std::string options = given == nullptr ? "" : given;
  if (!options.empty()) options += ':';
  return options + "verify_asan_link_order=0";
}

e2e::FinishedRun runKilled(const RealBoard& board, const Kill& kill) {
  std::map<std::string, std::string> environment;
  if (kill.atWrite > 0) {
    environment = {{"LD_PRELOAD", CDMARK_KILL_SHIM},
                   {"CDMARK_KILL_AT_WRITE", std::to_string(kill.atWrite)}};
    if (kill.tornBytes) environment["CDMARK_KILL_TORN_BYTES"] = std::to_string(*kill.tornBytes);
    // The shim only passes pwrite on; the sanitizer's runtime need not come first for it.
    if (kUnderAddressSanitizer) environment["ASAN_OPTIONS"] = sanitizerOptionsWithShim();
  }
  e2e::CdmarkRun run(runOver(board, environment));
  if (kill.atWrite == 0) {
    std::this_thread::sleep_for(kill.after);
    run.session().signal(SIGKILL);
  }
  return run.finish();
}

// The first run killed, the board judged, a second run to finish, the board judged again.
KillOutcome killThenFinish(const Kill& kill) {
  KillOutcome outcome;
  const ScopedTempDir scratch;
  const BoardBefore before = hundredAreas();
  const RealBoard board(scratch.path(), before);
  auto note = [&](const std::string& problem) { outcome.problems.push_back(problem); };

  const e2e::FinishedRun first = runKilled(board, kill);
  outcome.killed = first.end == e2e::ProcessEnd::killedBy(SIGKILL);
  if (kill.atWrite > 0 && !outcome.killed && first.end != e2e::ProcessEnd::exitedWith(0)) {
    std::ostringstream shown;
    shown << first;
    note("first run ended otherwise: " + shown.str());
  }
  const Bytes afterKill = board.database().value_or(Bytes());
  const DatabaseVerdict killed = judgeDatabase(before.database, afterKill, kRealRunCd);
  for (const std::string& problem : killed.problems) note("after the kill: " + problem);
  const bool cutByTheHost = kill.tornBytes.has_value();
  if (!killed.halfMarked.empty() && !cutByTheHost) note("a record torn by a kill alone");
  for (const std::string& problem :
       backupProblems({before.database}, before.backup, board.backup(), killed.markedRecords > 0)) {
    note("after the kill: " + problem);
  }

  const e2e::FinishedRun second = runAnsweringYes(board);
  if (second.end != e2e::ProcessEnd::exitedWith(0)) {
    std::ostringstream shown;
    shown << second;
    note("second run did not complete: " + shown.str());
  }
  if (!(second.modeAtEnd == second.modeAtStart)) note("second run left the terminal changed");
  // The second run marks whatever is eligible when it starts, and backs that up first.
  if (board.database() != fullyMarked(afterKill, kRealRunCd)) {
    note("second run did not mark every area still eligible");
  }
  if (board.backup() != afterKill) note("second run's FAREA.002 is not what it found");
  outcome.halfMarked =
      judgeDatabase(before.database, board.database().value_or(Bytes()), kRealRunCd).halfMarked;
  for (const std::string& name : board.strayFiles()) {
    if (isTemporary(name)) {
      ++outcome.strayTemporaries;
    } else {
      note("stray file " + name);
    }
  }
  return outcome;
}

std::vector<KillOutcome> runAll(const std::vector<Kill>& kills) {
  const std::size_t together = std::clamp(std::thread::hardware_concurrency(), 2u, 8u);
  std::vector<KillOutcome> outcomes;
  for (std::size_t start = 0; start < kills.size(); start += together) {
    std::vector<std::future<KillOutcome>> running;
    for (std::size_t i = start; i < std::min(kills.size(), start + together); ++i) {
      running.push_back(std::async(std::launch::async, killThenFinish, kills[i]));
    }
    for (auto& run : running) outcomes.push_back(run.get());
  }
  return outcomes;
}

class KillAtWriteE2eTest : public ::testing::Test {
 protected:
  static void expectNoProblems(const std::vector<Kill>& kills,
                               const std::vector<KillOutcome>& outcomes) {
    for (std::size_t i = 0; i < kills.size(); ++i) {
      for (const std::string& problem : outcomes[i].problems) {
        ADD_FAILURE() << describe(kills[i]) << ": " << problem;
      }
    }
  }
};

TEST_F(KillAtWriteE2eTest, KillAtEveryRecordWriteTearsNothingAndASecondRunFinishes) {
  const int eligible = eligibleAreas(hundredAreas().database);
  std::vector<Kill> kills;
  // One more than there are writes: that run is never killed and completes.
  for (int k = 1; k <= eligible + 1; ++k) kills.push_back(Kill::atRecordWrite(k));
  const std::vector<KillOutcome> outcomes = runAll(kills);
  expectNoProblems(kills, outcomes);
  int killed = 0;
  for (std::size_t i = 0; i < kills.size(); ++i) {
    if (outcomes[i].killed) ++killed;
    EXPECT_TRUE(outcomes[i].halfMarked.empty()) << describe(kills[i]);
    EXPECT_EQ(outcomes[i].strayTemporaries, 0) << describe(kills[i]);
  }
  EXPECT_EQ(killed, eligible);
  std::cout << "SIGKILL at each of " << eligible << " record writes of " << kAreas
            << " areas: " << killed << " runs killed, no record torn, every second run finished\n";
}

// Where the host cuts the write decides what the kill leaves: before the flags byte the record
// is as it was, from there to the offline CD's last byte it is half marked, past it whole.
TEST_F(KillAtWriteE2eTest, WriteCutByTheHostLeavesAHalfMarkedRecordOnlyBetweenFlagsAndCd) {
  const int eligible = eligibleAreas(hundredAreas().database);
  struct Cut {
    std::size_t bytes;
    bool halfMarked;
  };
  const std::vector<Cut> cuts = {
      {1262, false}, {1263, true}, {1265, true}, {1272, true}, {2000, false}};
  std::vector<Kill> kills;
  std::vector<bool> halfMarkedExpected;
  for (const int k : {1, eligible / 2, eligible}) {
    for (const Cut& cut : cuts) {
      kills.push_back(Kill::atRecordWrite(k, cut.bytes));
      halfMarkedExpected.push_back(cut.halfMarked);
    }
  }
  const std::vector<KillOutcome> outcomes = runAll(kills);
  expectNoProblems(kills, outcomes);
  for (std::size_t i = 0; i < kills.size(); ++i) {
    EXPECT_TRUE(outcomes[i].killed) << describe(kills[i]);
    EXPECT_EQ(outcomes[i].halfMarked.size(), halfMarkedExpected[i] ? 1u : 0u) << describe(kills[i]);
    if (!outcomes[i].halfMarked.empty()) {
      std::cout << describe(kills[i]) << ": record " << outcomes[i].halfMarked.front()
                << " stays half marked; the second run takes it for marked and passes it by\n";
    }
  }
}

TEST_F(KillAtWriteE2eTest, KillAtRandomMomentsTearsNothingAndASecondRunFinishes) {
  // How long one whole run takes here, so that the moments drawn fall inside one.
  const ScopedTempDir scratch;
  const RealBoard board(scratch.path(), hundredAreas());
  const auto start = std::chrono::steady_clock::now();
  runKilled(board, Kill::atRecordWrite(kAreas + 1));
  const auto wholeRun = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - start);

  std::mt19937 random(kRandomSeed);
  std::uniform_int_distribution<long> moment(0, wholeRun.count());
  std::vector<Kill> kills;
  for (int i = 0; i < kRandomKills; ++i)
    kills.push_back(Kill::atMoment(std::chrono::microseconds(moment(random))));
  const std::vector<KillOutcome> outcomes = runAll(kills);
  expectNoProblems(kills, outcomes);
  int killed = 0;
  int temporaries = 0;
  for (std::size_t i = 0; i < kills.size(); ++i) {
    if (outcomes[i].killed) ++killed;
    temporaries += outcomes[i].strayTemporaries;
    EXPECT_TRUE(outcomes[i].halfMarked.empty()) << describe(kills[i]);
    // The copy has no name until it is whole, so a kill while it is made leaves nothing.
    EXPECT_EQ(outcomes[i].strayTemporaries, 0) << describe(kills[i]);
  }
  std::cout << kRandomKills << " kills at random moments (seed " << kRandomSeed << ", within "
            << wholeRun.count() << " us): " << killed << " met a running program, no record torn, "
            << temporaries << " left a temporary copy behind in MWORK\n";
}

}  // namespace
}  // namespace cdmark::hardening
