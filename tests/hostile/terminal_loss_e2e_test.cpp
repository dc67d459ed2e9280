// The real program losing its terminal, or told to stop, in the middle of a run: SIGHUP, the
// terminal's master side closed (SIGHUP, then every write fails with EIO), and SIGTERM at
// random moments. Every such run ends by itself with status 0 or a failure code, never by the
// signal; every record is whole (exactly as before or exactly marked); and the terminal's mode
// is given back wherever the terminal still exists.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "failure/exit_status.h"
#include "e2e/cdmark_run.h"
#include "hostile/hostile_board.h"
#include "hostile/hostile_database.h"

namespace cdmark::hostile {
namespace {

constexpr std::int16_t kCd = 7;
constexpr int kPassAreas = 9000;
constexpr char kQuestion[] = "Continue [Y/N]?";
constexpr char kAreaLine[] = "Processing File Area # ";

enum class Loss { hangUpSignal, terminationSignal, terminalClosed };

struct Moment {
  enum class Kind {
    afterStart,
    duringTheBeeps,
    atTheQuestion,
    atTheBackup,
    inTheInterpreter,  // COMSPEC names a slow interpreter, which is copying when the loss comes
    inThePass,
  };
  Kind kind;
  int area = 0;         // inThePass: the area line waited for
  int delayMicros = 0;  // after the moment is seen
};

std::ostream& operator<<(std::ostream& out, const Moment& moment) {
  static constexpr const char* kNames[] = {"after start",   "during the beeps",   "at the question",
                                           "at the backup", "in the interpreter", "in the pass"};
  out << kNames[static_cast<int>(moment.kind)];
  if (moment.kind == Moment::Kind::inThePass) out << " after area " << moment.area;
  return out << " +" << moment.delayMicros << " us";
}

struct LossOutcome {
  e2e::ProcessEnd end;
  bool momentSeen = false;
  bool modeRestored = true;
  std::string before;
  std::string after;
  bool backup = false;
  int lastArea = 0;
  std::string screen;
};

int lastAreaShown(const e2e::PtySession& session) {
  int last = 0;
  for (int row = 1; row <= session.rows(); ++row) {
    const std::string text = session.row(row);
    if (text.rfind(kAreaLine, 0) == 0)
      last = std::max(last, std::atoi(text.c_str() + std::string_view(kAreaLine).size()));
  }
  return last;
}

// The moments up to the question; the run waits there for ever, so a loss at any of them
// lands inside the run.
bool comesBeforeTheAnswer(const Moment& moment) {
  return moment.kind == Moment::Kind::afterStart || moment.kind == Moment::Kind::duringTheBeeps ||
         moment.kind == Moment::Kind::atTheQuestion;
}

// A board that asks (record 3 on the CD) for the moments before the answer, and one of
// kPassAreas areas that does not ask for the later moments.
std::string boardFor(const Moment& moment, std::uint32_t seed) {
  const bool asks = comesBeforeTheAnswer(moment);
  std::string bytes = randomBytes((asks ? 40 : kPassAreas) * kRecordBytes, seed);
  for (std::size_t record = 0; record < wholeRecordsIn(bytes); ++record) {
    if (offlineCdOf(bytes, record) == kCd) setOfflineCd(bytes, record, kCd + 1);
  }
  if (asks) setOfflineCd(bytes, 2, kCd);
  return bytes;
}

// An interpreter that knows only COPY and takes its time: it is still copying when the loss
// comes, the terminal handed over to it.
std::filesystem::path slowInterpreterIn(const std::filesystem::path& directory) {
  const std::filesystem::path script = directory / "slow-copy.sh";
  std::ofstream(script) << "#!/bin/sh\n"
                           "sleep 0.5\n"
                           "set -- $2\n"
                           "cp \"$(printf '%s' \"$2\" | tr '\\\\' /)\" "
                           "\"$(printf '%s' \"$3\" | tr '\\\\' /)\" &&\n"
                           "  echo '        1 file(s) copied.'\n";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  return script;
}

bool waitForMoment(e2e::PtySession& session, const Moment& moment) {
  switch (moment.kind) {
    case Moment::Kind::afterStart:
      return session.waitUntil([&] { return !session.transcript().empty(); });
    case Moment::Kind::duringTheBeeps:
      return session.waitUntil([&] { return session.bells() > 0; });
    case Moment::Kind::atTheQuestion:
      return session.waitForText(kQuestion);
    case Moment::Kind::atTheBackup:
    case Moment::Kind::inTheInterpreter:
      return session.waitForText("Backing up");
    case Moment::Kind::inThePass:
      return session.waitUntil([&] { return lastAreaShown(session) >= moment.area; });
  }
  return false;
}

LossOutcome runAndLose(Loss loss, Moment moment, std::uint32_t seed) {
  LossOutcome outcome;
  const HostileBoard board;
  outcome.before = boardFor(moment, seed);
  board.lay(outcome.before);
  e2e::RunSetup setup = board.setup({"B", std::to_string(kCd)});
  if (moment.kind == Moment::Kind::inTheInterpreter) {
    setup.setEnvironment["COMSPEC"] = slowInterpreterIn(board.directory()).string();
  }
  e2e::CdmarkRun run(setup);
  e2e::PtySession& session = run.session();
  outcome.momentSeen = waitForMoment(session, moment);
  std::this_thread::sleep_for(std::chrono::microseconds(moment.delayMicros));
  switch (loss) {
    case Loss::hangUpSignal:
      session.signal(SIGHUP);
      break;
    case Loss::terminationSignal:
      session.signal(SIGTERM);
      break;
    case Loss::terminalClosed:
      outcome.lastArea = lastAreaShown(session);
      session.hangUp();
      break;
  }
  outcome.end = session.waitForExit(std::chrono::seconds(60));
  if (loss != Loss::terminalClosed) {
    const e2e::FinishedRun finished = run.finish();
    outcome.modeRestored = finished.modeAtEnd == finished.modeAtStart;
    outcome.lastArea = lastAreaShown(session);
  }
  outcome.screen = session.screenText();
  outcome.after = board.databaseBytes();
  outcome.backup = board.hasBackup();
  return outcome;
}

void expectWholeEnd(const LossOutcome& outcome, const Moment& moment) {
  SCOPED_TRACE(::testing::Message() << moment);
  EXPECT_TRUE(outcome.momentSeen) << outcome.screen;
  EXPECT_EQ(outcome.end.kind, e2e::ProcessEnd::Kind::exited) << outcome.end << "\n"
                                                             << outcome.screen;
  EXPECT_TRUE(outcome.modeRestored) << "terminal mode not given back";
  EXPECT_EQ(damageBetween(outcome.before, outcome.after, kCd), std::nullopt);
  if (comesBeforeTheAnswer(moment)) {
    // The question was never answered: nothing written, nothing copied.
    EXPECT_TRUE(outcome.after == outcome.before);
    EXPECT_FALSE(outcome.backup);
  }
}

std::vector<LossOutcome> runAll(Loss loss, const std::vector<Moment>& moments) {
  std::vector<std::future<LossOutcome>> runs;
  std::uint32_t seed = 40;
  for (const Moment& moment : moments) {
    runs.push_back(std::async(std::launch::async, runAndLose, loss, moment, ++seed));
  }
  std::vector<LossOutcome> outcomes;
  for (auto& run : runs) outcomes.push_back(run.get());
  return outcomes;
}

const std::vector<Moment> kFixedMoments = {
    {Moment::Kind::duringTheBeeps},   {Moment::Kind::atTheQuestion}, {Moment::Kind::atTheBackup},
    {Moment::Kind::inTheInterpreter}, {Moment::Kind::inThePass, 1},  {Moment::Kind::inThePass, 700},
};

TEST(TerminalLossE2eTest, HangUpSignalEndsTheRunWhole) {
  const std::vector<LossOutcome> outcomes = runAll(Loss::hangUpSignal, kFixedMoments);
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    expectWholeEnd(outcomes[i], kFixedMoments[i]);
    EXPECT_EQ(outcomes[i].end, e2e::ProcessEnd::exitedWith(exit_status::brokenOff));
  }
}

TEST(TerminalLossE2eTest, ClosedTerminalEndsTheRunWhole) {
  const std::vector<LossOutcome> outcomes = runAll(Loss::terminalClosed, kFixedMoments);
  for (std::size_t i = 0; i < outcomes.size(); ++i) expectWholeEnd(outcomes[i], kFixedMoments[i]);
}

// Moments drawn at random: from the first byte the program sends up to well into the question,
// while the interpreter copies, and inside the first sixth of a pass. The program never waits for
// the terminal during the pass, so a reader starved by other jobs can see an early area only after
// the pass has ended: most signals, not all, land inside it.
std::vector<Moment> randomMoments(std::uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> early(0, 1'500'000);
  std::uniform_int_distribution<int> area(1, kPassAreas / 6);
  std::uniform_int_distribution<int> pause(0, 2000);
  std::vector<Moment> moments;
  for (int i = 0; i < 6; ++i) {
    moments.push_back({Moment::Kind::afterStart, 0, early(random)});
    moments.push_back({Moment::Kind::inThePass, area(random), pause(random)});
  }
  moments.push_back({Moment::Kind::inTheInterpreter, 0, pause(random)});
  return moments;
}

TEST(TerminalLossE2eTest, TerminationSignalAtRandomMomentsEndsTheRunWhole) {
  const std::uint32_t seed = std::random_device{}();
  RecordProperty("seed", std::to_string(seed));
  SCOPED_TRACE("seed " + std::to_string(seed));
  const std::vector<Moment> moments = randomMoments(seed);
  const std::vector<LossOutcome> outcomes = runAll(Loss::terminationSignal, moments);
  int inThePass = 0;
  int landedInThePass = 0;
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    expectWholeEnd(outcomes[i], moments[i]);
    EXPECT_EQ(outcomes[i].end, e2e::ProcessEnd::exitedWith(exit_status::brokenOff));
    if (moments[i].kind == Moment::Kind::inThePass) {
      ++inThePass;
      if (outcomes[i].lastArea < kPassAreas) ++landedInThePass;
    }
  }
  EXPECT_GE(2 * landedInThePass, inThePass) << "most signals came after the pass";
}

}  // namespace
}  // namespace cdmark::hostile
