// The real cdmark on a board of thousands of areas when things go wrong around it: killed at
// random moments of the marking pass, another program writing to the board while the pass
// runs, Ctrl+Break, and a board that shrinks after it was counted.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "e2e/board_files.h"
#include "e2e/board_runs.h"
#include "e2e/cdmark_run.h"
#include "failure/exit_status.h"
#include "support/scoped_temp_dir.h"

namespace cdmark::e2e {
namespace {

constexpr int kAreas = 3000;
constexpr std::int16_t kCd = 77;
constexpr char kCdText[] = "77";

std::uint32_t freshSeed() { return std::random_device{}(); }

RunSetup setupIn(const ScopedTempDir& dir) {
  RunSetup setup;
  setup.arguments = {"BOARD", kCdText};
  setup.workingDirectory = dir.path();
  return setup;
}

// Ended with `status` (0: the pass ran to its end; 130: broken off), the terminal as it was.
void expectCleanEnd(const FinishedRun& run, int status = exit_status::success) {
  EXPECT_EQ(run.end, ProcessEnd::exitedWith(status)) << run;
  EXPECT_EQ(run.modeAtEnd, run.modeAtStart) << run;
  EXPECT_TRUE(run.cursorVisible) << run;
}

// The first `done` areas as the pass leaves them, the rest as they were.
std::vector<AreaBytes> markedUpTo(const std::vector<AreaBytes>& areas, int done) {
  std::vector<AreaBytes> expected = areas;
  for (int i = 0; i < done && i < static_cast<int>(areas.size()); ++i) {
    if (isEligible(areas[i])) expected[i] = markedOnCd(areas[i], kCd);
  }
  return expected;
}

// ---------------------------------------------------------------------------------------------
// SIGKILL at random moments of the pass, then a second run that finishes the job.

struct KillMoment {
  int waitedFor;    // the area line the kill waited for
  int delayMicros;  // and the pause after it
};

// The areas after a kill, sorted by what became of them.
struct AreasAfterKill {
  int lastMarked = 0;                   // number of the last area found marked, 0 for none
  int leftToMark = 0;                   // eligible areas still as they were
  std::vector<std::string> torn;        // neither as before nor exactly marked
  std::vector<std::string> outOfOrder;  // eligible, unmarked, and before a marked one
  std::vector<std::string> unfinished;  // eligible, unmarked, and before the line on the screen
};

AreasAfterKill sortAreas(const std::vector<AreaBytes>& before, const std::vector<AreaBytes>& after,
                         int shownAtKill) {
  AreasAfterKill sorted;
  if (after.size() != before.size()) sorted.torn.push_back("count");
  std::vector<int> unmarkedEligible;
  for (std::size_t i = 0; i < std::min(before.size(), after.size()); ++i) {
    const int number = static_cast<int>(i) + 1;
    if (after[i] == before[i]) {
      if (isEligible(before[i])) unmarkedEligible.push_back(number);
    } else if (isEligible(before[i]) && after[i] == markedOnCd(before[i], kCd)) {
      sorted.lastMarked = number;
    } else {
      sorted.torn.push_back("area " + std::to_string(number));
    }
  }
  sorted.leftToMark = static_cast<int>(unmarkedEligible.size());
  for (const int number : unmarkedEligible) {
    const std::string name = "area " + std::to_string(number);
    if (number < sorted.lastMarked) sorted.outOfOrder.push_back(name);
    // The line of area k is printed only once area k - 1 is complete.
    if (number < shownAtKill) sorted.unfinished.push_back(name);
  }
  return sorted;
}

struct KillOutcome {
  KillMoment moment;
  int shownAtKill = 0;
  bool endedBeforeKill = false;
  AreasAfterKill areas;
  std::vector<std::string> backupDifferences;
  std::vector<std::string> filesInMwork;
  // The second run, answered yes.
  bool secondAsked = false;
  FinishedRun second;
  std::vector<std::string> differencesAfterSecond;
  std::vector<std::string> secondBackupDifferences;
};

KillOutcome killThenFinish(const std::vector<AreaBytes>& original, KillMoment moment) {
  KillOutcome outcome;
  outcome.moment = moment;
  const ScopedTempDir dir;
  const Board board(dir.path() / "BOARD");
  board.lay(original);
  {
    CdmarkRun run(setupIn(dir));
    PtySession& session = run.session();
    session.waitUntil([&] { return lastAreaShown(session) >= moment.waitedFor; });
    std::this_thread::sleep_for(std::chrono::microseconds(moment.delayMicros));
    outcome.shownAtKill = lastAreaShown(session);
    outcome.endedBeforeKill =
        session.waitForExit(std::chrono::milliseconds(0)).kind != ProcessEnd::Kind::stillRunning;
  }  // the session ends with SIGKILL to the program
  const std::vector<AreaBytes> atKill = board.areas();
  outcome.areas = sortAreas(original, atKill, outcome.shownAtKill);
  outcome.backupDifferences = differencesBetween(board.backupAreas(), original);
  outcome.filesInMwork = board.filesInMwork();

  CdmarkRun second(setupIn(dir));
  outcome.secondAsked = answerQuestion(second.session(), "y");
  outcome.second = second.finish();
  outcome.differencesAfterSecond = differencesBetween(board.areas(), afterMarking(original, kCd));
  outcome.secondBackupDifferences = differencesBetween(board.backupAreas(), atKill);
  return outcome;
}

std::vector<KillMoment> randomMoments(int count, std::uint32_t seed) {
  std::mt19937 random(seed);
  // Kept in the first third of the pass: the program runs ahead of the screen by what the
  // terminal holds, usually a few hundred lines, and a kill must still land inside the pass.
  // Only a screen reader starved for long lets it run ahead by all the terminal can hold.
  std::uniform_int_distribution<int> area(2, kAreas / 3);
  std::uniform_int_distribution<int> pause(0, 2000);
  std::vector<KillMoment> moments;
  for (int i = 0; i < count; ++i) moments.push_back({area(random), pause(random)});
  return moments;
}

TEST(KilledRunE2eTest, EveryAreaIsWholeTheBackupIsWholeAndASecondRunFinishesTheJob) {
  constexpr int kMoments = 24;
  const std::uint32_t seed = freshSeed();
  RecordProperty("seed", std::to_string(seed));
  SCOPED_TRACE("seed " + std::to_string(seed));
  const std::vector<AreaBytes> original = mixedAreas(kAreas, kCd, seed);

  // A few runs at a time: with many at once on a busy machine the screen falls so far behind
  // the program that a kill meant for the pass lands after its end.
  constexpr std::size_t kAtOnce = 4;
  const std::vector<KillMoment> moments = randomMoments(kMoments, seed);
  std::vector<KillOutcome> outcomes;
  for (std::size_t first = 0; first < moments.size(); first += kAtOnce) {
    std::vector<std::future<KillOutcome>> batch;
    for (std::size_t i = first; i < std::min(moments.size(), first + kAtOnce); ++i) {
      batch.push_back(
          std::async(std::launch::async, killThenFinish, std::cref(original), moments[i]));
    }
    for (auto& run : batch) outcomes.push_back(run.get());
  }
  int insidePass = 0;
  int endedBeforeKill = 0;
  std::string lastMarkedAreas;
  int recordsChecked = 0;
  int torn = 0;
  for (const KillOutcome& o : outcomes) {
    SCOPED_TRACE("killed after area line " + std::to_string(o.moment.waitedFor) + " and " +
                 std::to_string(o.moment.delayMicros) + " us; line " +
                 std::to_string(o.shownAtKill) + " shown, area " +
                 std::to_string(o.areas.lastMarked) + " the last marked");
    recordsChecked += kAreas;
    torn += static_cast<int>(o.areas.torn.size());
    if (o.endedBeforeKill) ++endedBeforeKill;
    EXPECT_GE(o.shownAtKill, o.moment.waitedFor);
    if (o.areas.lastMarked > 0 && o.areas.leftToMark > 0) ++insidePass;
    lastMarkedAreas += std::to_string(o.areas.lastMarked) + " ";
    EXPECT_EQ(o.areas.torn, std::vector<std::string>{});
    EXPECT_EQ(o.areas.outOfOrder, std::vector<std::string>{});
    EXPECT_EQ(o.areas.unfinished, std::vector<std::string>{});
    EXPECT_EQ(o.backupDifferences, std::vector<std::string>{});
    EXPECT_EQ(o.filesInMwork, (std::vector<std::string>{"FAREA.002", "FAREA.DAT"}));

    EXPECT_TRUE(o.secondAsked) << "the areas marked before the kill carry the CD";
    expectCleanEnd(o.second);
    EXPECT_EQ(o.differencesAfterSecond, std::vector<std::string>{});
    EXPECT_EQ(o.secondBackupDifferences, std::vector<std::string>{});
  }
  RecordProperty("killMomentsInsideThePass", insidePass);
  RecordProperty("runsEndedBeforeTheirKill", endedBeforeKill);
  RecordProperty("lastAreaMarkedAtEachKill", lastMarkedAreas);
  RecordProperty("recordsChecked", recordsChecked);
  RecordProperty("tornRecords", torn);
  // Every kill, wherever it landed, left every area and the backup whole (above). Most must land
  // inside the pass for the test to show what it is for; on a loaded machine (the sanitizer
  // build beside other jobs) the screen can fall so far behind that one lands after its end,
  // or after the program has already ended: the terminal can hold a couple of thousand lines.
  EXPECT_GE(insidePass, kMoments - kMoments / 4) << "kills inside the pass";
}

// ---------------------------------------------------------------------------------------------

// Another program on the same board: it keeps writing a new round number into the filler of
// every area the pass leaves alone, and before each write it reads back its previous one. A
// pass that put back a copy of such an area, read before that write, would undo it.
class FillerWriter {
 public:
  static constexpr std::size_t kRoundAt = kFillerAt + 1000;

  FillerWriter(const Board& board, const std::vector<AreaBytes>& areas)
      : file_(board.database(), std::ios::in | std::ios::out | std::ios::binary) {
    for (std::size_t i = 0; i < areas.size(); ++i) {
      if (isEligible(areas[i])) continue;
      std::uint32_t found = 0;
      std::memcpy(&found, &areas[i][kRoundAt], sizeof found);
      lastWritten_.push_back({static_cast<int>(i) + 1, found});
    }
    thread_ = std::thread([this] { writeUntilStopped(); });
  }
  ~FillerWriter() { stop(); }
  FillerWriter(const FillerWriter&) = delete;
  FillerWriter& operator=(const FillerWriter&) = delete;

  void stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  std::uint32_t roundsDone() const { return roundsDone_; }
  // After stop(): the writes found undone by the time the writer came back to them.
  const std::vector<std::string>& undoneWrites() const { return undone_; }
  // After stop(): the areas as the writer's last writes leave them.
  std::vector<AreaBytes> withLastWrites(std::vector<AreaBytes> areas) const {
    for (const auto& [number, round] : lastWritten_)
      std::memcpy(&areas[static_cast<std::size_t>(number - 1)][kRoundAt], &round, sizeof round);
    return areas;
  }

 private:
  struct Written {
    int area;
    std::uint32_t round;
  };

  std::streamoff offsetOf(int area) const {
    return static_cast<std::streamoff>(static_cast<std::size_t>(area - 1) * kAreaSize + kRoundAt);
  }

  void writeUntilStopped() {
    for (std::uint32_t round = 1; !stop_; ++round) {
      for (Written& written : lastWritten_) {
        std::uint32_t found = 0;
        file_.seekg(offsetOf(written.area));
        file_.read(reinterpret_cast<char*>(&found), sizeof found);
        if (found != written.round) {
          undone_.push_back("area " + std::to_string(written.area) + " round " +
                            std::to_string(written.round));
        }
        file_.seekp(offsetOf(written.area));
        file_.write(reinterpret_cast<const char*>(&round), sizeof round);
        // Each write goes to the file at once, as another program's would.
        file_.flush();
        written.round = round;
      }
      roundsDone_ = round;
    }
  }

  std::fstream file_;
  std::vector<Written> lastWritten_;
  std::vector<std::string> undone_;
  std::atomic<bool> stop_ = false;
  std::atomic<std::uint32_t> roundsDone_ = 0;
  std::thread thread_;
};

TEST(ConcurrentWriterE2eTest, WritesToAreasThePassLeavesAreNeverLost) {
  const std::uint32_t seed = freshSeed();
  SCOPED_TRACE("seed " + std::to_string(seed));
  const std::vector<AreaBytes> original = mixedAreas(kAreas, kCd, seed);
  const ScopedTempDir dir;
  const Board board(dir.path() / "BOARD");
  board.lay(original);

  CdmarkRun run(setupIn(dir));
  // From the first area line on, the backup has been taken and checked.
  ASSERT_TRUE(run.session().waitUntil([&] { return lastAreaShown(run.session()) >= 1; }))
      << run.finish();
  FillerWriter writer(board, original);
  const FinishedRun finished = run.finish();
  const std::uint32_t roundsDuringRun = writer.roundsDone();
  writer.stop();

  RecordProperty("writerRoundsDuringThePass", std::to_string(roundsDuringRun));
  expectCleanEnd(finished);
  EXPECT_EQ(lastAreaShown(finished), kAreas) << finished;
  EXPECT_GE(roundsDuringRun, 2u) << "the writer hardly overlapped the pass";
  EXPECT_EQ(writer.undoneWrites(), std::vector<std::string>{});
  EXPECT_EQ(differencesBetween(board.areas(), writer.withLastWrites(afterMarking(original, kCd))),
            std::vector<std::string>{});
  EXPECT_EQ(differencesBetween(board.backupAreas(), original), std::vector<std::string>{});
}

// ---------------------------------------------------------------------------------------------
// Ctrl+Break, which is Ctrl+\ on this host.

constexpr char kCtrlBreak[] = "\x1c";

struct BreakCase {
  const char* name;
  int afterLine;
};

void PrintTo(const BreakCase& c, std::ostream* out) { *out << c.name; }

class BreakDuringPassE2eTest : public testing::TestWithParam<BreakCase> {};

TEST_P(BreakDuringPassE2eTest, EndsAtTheNextLineWithEveryAreaBeforeItComplete) {
  const std::vector<AreaBytes> original = mixedAreas(kAreas, kCd, freshSeed());
  const ScopedTempDir dir;
  const Board board(dir.path() / "BOARD");
  board.lay(original);

  CdmarkRun run(setupIn(dir));
  ASSERT_TRUE(run.session().waitUntil([&] {
    return lastAreaShown(run.session()) >= GetParam().afterLine;
  })) << run.finish();
  run.session().send(kCtrlBreak);
  const FinishedRun finished = run.finish();

  expectCleanEnd(finished, exit_status::brokenOff);
  const int last = lastAreaShown(finished);
  EXPECT_GE(last, GetParam().afterLine);
  EXPECT_LT(last, kAreas) << "the break came after the pass";
  // The break is noticed by the next item written: the text of the next area line, or its
  // number once the text is out. Either way that area was never opened. A line stopped in
  // after its text is ended as the terminal is handed back, so the shell starts on a line of
  // its own either way.
  ASSERT_GE(finished.cursor.row, 3) << finished;
  EXPECT_EQ(finished.cursor.column, 1) << finished;
  EXPECT_EQ(finished.row(finished.cursor.row), "") << finished;
  int lastAreaRow = finished.cursor.row - 1;
  if (finished.row(lastAreaRow) == "Processing File Area #") --lastAreaRow;
  EXPECT_EQ(finished.row(lastAreaRow), "Processing File Area # " + std::to_string(last))
      << finished;
  EXPECT_EQ(differencesBetween(board.areas(), markedUpTo(original, last)),
            std::vector<std::string>{});
  EXPECT_EQ(board.filesInMwork(), (std::vector<std::string>{"FAREA.002", "FAREA.DAT"}));
}

INSTANTIATE_TEST_SUITE_P(Moments, BreakDuringPassE2eTest,
                         testing::Values(BreakCase{"AtTheFirstArea", 1},
                                         BreakCase{"EarlyInThePass", 300},
                                         BreakCase{"LaterInThePass", 1000}),
                         [](const testing::TestParamInfo<BreakCase>& info) {
                           return std::string(info.param.name);
                         });

// On a terminal far behind the pass (a slow line), a break still leaves it showing the area the
// run stopped at: the last frame goes out before the terminal is handed back.
TEST(BreakOnASlowTerminalE2eTest, TheLastAreaStillShows) {
  const std::vector<AreaBytes> original = mixedAreas(kAreas, kCd, freshSeed());
  const ScopedTempDir dir;
  const Board board(dir.path() / "BOARD");
  board.lay(original);
  RunSetup setup = setupIn(dir);
  setup.readBytesPerSecond = 20'000;
  CdmarkRun run(setup);
  ASSERT_TRUE(run.session().waitUntil([&] { return lastAreaShown(run.session()) >= 1; }))
      << run.finish();
  run.session().send(kCtrlBreak);
  const FinishedRun finished = run.finish();

  expectCleanEnd(finished, exit_status::brokenOff);
  const int last = lastAreaShown(finished);
  ASSERT_LT(last, kAreas) << "the break came after the pass";
  int lastAreaRow = finished.cursor.row - 1;
  if (finished.row(lastAreaRow) == "Processing File Area #") --lastAreaRow;
  EXPECT_EQ(finished.row(lastAreaRow), "Processing File Area # " + std::to_string(last))
      << finished;
  EXPECT_EQ(differencesBetween(board.areas(), markedUpTo(original, last)),
            std::vector<std::string>{});
}

TEST(BreakAtQuestionE2eTest, EndsAtOnceWithNothingWrittenOrCopied) {
  const std::vector<AreaBytes> original = {areaBytes(1, kFlagBit1, kCd), areaBytes(2, 0, 0)};
  const ScopedTempDir dir;
  const Board board(dir.path() / "BOARD");
  board.lay(original);

  CdmarkRun run(setupIn(dir));
  ASSERT_TRUE(run.session().waitForText(kQuestion)) << run.finish();
  run.session().send(kCtrlBreak);
  const FinishedRun finished = run.finish();

  expectCleanEnd(finished, exit_status::brokenOff);
  EXPECT_EQ(finished.row(4), kQuestion) << finished;
  for (int i = 5; i <= 25; ++i) EXPECT_EQ(finished.row(i), "") << finished;
  EXPECT_EQ(differencesBetween(board.areas(), original), std::vector<std::string>{});
  EXPECT_FALSE(board.hasBackup());
}

// ---------------------------------------------------------------------------------------------

// An interpreter that copies and then cuts both files to their first area: the backup matches,
// but the database no longer holds the areas counted before the copy, so the copy went wrong
// somewhere and the run ends with 61 before any record changes. (Areas past an end that moves
// during the pass itself read as blank and are skipped: the marking run tests show that.)
TEST(ShrunkBoardE2eTest, ADatabaseCutShortByTheCopyEndsWith61AndNothingIsWritten) {
  const std::vector<AreaBytes> original = {areaBytes(1, kFlagBit1, 0), areaBytes(2, kFlagBit1, 0),
                                           areaBytes(3, kFlagBit1, 0), areaBytes(4, kFlagBit1, 0)};
  const ScopedTempDir dir;
  const Board board(dir.path() / "BOARD");
  board.lay(original);
  const auto interpreter = dir.path() / "interpreter.sh";
  writeShellScript(interpreter,
                   "cp BOARD/MWORK/FAREA.DAT BOARD/MWORK/FAREA.002\n"
                   "truncate -s 4096 BOARD/MWORK/FAREA.DAT BOARD/MWORK/FAREA.002\n");
  RunSetup setup = setupIn(dir);
  setup.setEnvironment["COMSPEC"] = interpreter.string();
  const FinishedRun finished = runToEnd(setup);

  EXPECT_EQ(finished.end, ProcessEnd::exitedWith(61)) << finished;
  EXPECT_NE(finished.row(7).find("Error 61 at pgm-ctr: 412"), std::string::npos) << finished;
  EXPECT_EQ(lastAreaShown(finished), 0) << finished;
  EXPECT_EQ(differencesBetween(board.areas(), {original[0]}), std::vector<std::string>{});
}

}  // namespace
}  // namespace cdmark::e2e
