/*
 * Drives PosixSpeaker with fake backends that log openings, tones and failures into a shared
 * Record, then compares the log with the expected order. The factories stand in order of
 * preference: the first runs only when a tone needs it, and a null result or a failed play moves
 * the speaker on to the next. Tones play on a separate thread, so a test calls finish or ends the
 * speaker before it reads the log. The last tests use the real backends on a fake terminal or a
 * pseudo-terminal.
 */
#include "host/posix/posix_speaker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "fakes/fake_console_services.h"
#include "host/posix/bell_tone.h"
#include "host/posix/console_tone.h"
#include "host_test_support.h"

namespace cdmark::host {
namespace {

// What the fake ways of making tones did, kept beyond the backends' own lives.
struct Record {
  // The player's thread adds events while the test's thread may read them, so both take this lock.
  std::mutex mutex;
  std::vector<std::string> events;

  void add(std::string event) {
    std::lock_guard lock(mutex);
    events.push_back(std::move(event));
  }
  // Gives a copy made under the lock and leaves the list as it was.
  std::vector<std::string> taken() {
    std::lock_guard lock(mutex);
    return events;
  }
};

class RecordingBackend final : public ToneBackend {
 public:
  RecordingBackend(std::string name, Record& record, int playsBeforeFailing)
      : name_(std::move(name)), record_(record), playsLeft_(playsBeforeFailing) {}

  bool play(double frequencyHz, double seconds) override {
    // The count is tested before it is lowered: starting at 1, one tone plays and the next fails.
    // The failure leaves it at -1, so a second try on the same backend would succeed and show in
    // the log.
    if (playsLeft_-- == 0) {
      record_.add(name_ + " failed");
      return false;
    }
    // The event is logged after the sleep and so stands for a finished tone; a finish that
    // returned too early would miss it.
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    record_.add(name_ + " " + std::to_string(static_cast<int>(frequencyHz)));
    return true;
  }

 private:
  std::string name_;
  Record& record_;
  int playsLeft_;
};

constexpr int kNeverFails = -1;

ToneBackendFactory recording(std::string name, Record& record, int playsBeforeFailing) {
  // The name is copied because the factory outlives this call. The record is held by reference, so
  // tests declare it before the speaker and it is destroyed after it.
  return [name, &record, playsBeforeFailing]() -> std::unique_ptr<ToneBackend> {
    record.add("open " + name);
    return std::make_unique<RecordingBackend>(name, record, playsBeforeFailing);
  };
}

ToneBackendFactory missing(std::string name, Record& record) {
  return [name, &record]() -> std::unique_ptr<ToneBackend> {
    record.add("open " + name);
    return nullptr;
  };
}

using Events = std::vector<std::string>;

TEST(PosixSpeakerTest, RunWithoutTonesOpensNothing) {
  Record record;
  { PosixSpeaker speaker({recording("alsa", record, kNeverFails)}); }
  EXPECT_EQ(record.taken(), Events{});
}

std::size_t threadsOfThisProcess() {
  std::size_t threads = 0;
  // Linux keeps one entry in this directory for each thread of the process.
  for ([[maybe_unused]] const auto& entry :
       std::filesystem::directory_iterator("/proc/self/task")) {
    ++threads;
  }
  return threads;
}

// A run that never beeps neither starts a player nor waits for one at its end.
TEST(PosixSpeakerTest, PlayerThreadStartsWithTheFirstTone) {
  Record record;
  const std::size_t before = threadsOfThisProcess();
  PosixSpeaker speaker({recording("alsa", record, kNeverFails)});
  EXPECT_EQ(threadsOfThisProcess(), before);
  // With no tone started there is no player to wait for, and this must return all the same.
  speaker.finish();
  speaker.startTone(800, 0.05);
  EXPECT_EQ(threadsOfThisProcess(), before + 1);
  speaker.finish();
  EXPECT_EQ(record.taken(), (Events{"open alsa", "alsa 800"}));
}

TEST(PosixSpeakerTest, FinishWaitsUntilEveryToneHasPlayed) {
  Record record;
  PosixSpeaker speaker({recording("alsa", record, kNeverFails)});
  speaker.startTone(800, 0.05);
  speaker.startTone(600, 0.01);
  speaker.finish();
  EXPECT_EQ(record.taken(), (Events{"open alsa", "alsa 800", "alsa 600"}));
}

TEST(PosixSpeakerTest, EndOfTheSpeakerLetsTheToneSoundOut) {
  Record record;
  {
    PosixSpeaker speaker({recording("alsa", record, kNeverFails)});
    speaker.startTone(800, 0.05);
  }
  EXPECT_EQ(record.taken(), (Events{"open alsa", "alsa 800"}));
}

TEST(PosixSpeakerTest, FirstWayThatOpensMakesTheTones) {
  Record record;
  PosixSpeaker speaker({missing("alsa", record), recording("console", record, kNeverFails),
                        recording("bell", record, kNeverFails)});
  speaker.startTone(800, 0);
  speaker.startTone(800, 0);
  speaker.finish();
  EXPECT_EQ(record.taken(), (Events{"open alsa", "open console", "console 800", "console 800"}));
}

TEST(PosixSpeakerTest, WayThatFailsHandsItsToneOnAndIsNotTriedAgain) {
  Record record;
  PosixSpeaker speaker({recording("alsa", record, 1), recording("bell", record, kNeverFails)});
  // Tone 700 uses up the one play alsa has, 701 fails there and is played by bell, and 702 goes
  // straight to bell.
  for (int tone = 0; tone < 3; ++tone) speaker.startTone(700 + tone, 0);
  speaker.finish();
  EXPECT_EQ(record.taken(),
            (Events{"open alsa", "alsa 700", "alsa failed", "open bell", "bell 701", "bell 702"}));
}

TEST(PosixSpeakerTest, NoWayAtAllIsSilence) {
  Record record;
  PosixSpeaker speaker({missing("alsa", record)});
  speaker.startTone(800, 0.01);
  speaker.startTone(800, 0.01);
  speaker.finish();
  // Two tones but one opening: a way that could not be opened is not tried again.
  EXPECT_EQ(record.taken(), Events{"open alsa"});
}

TEST(BellToneTest, RingsTheTerminalBellAndTakesTheTonesTime) {
  fakes::FakeTerminal terminal;
  const auto began = std::chrono::steady_clock::now();
  EXPECT_TRUE(makeBellTone(terminal)->play(799.7, 0.05));
  EXPECT_GE(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(50));
  EXPECT_EQ(terminal.writes, std::vector<std::string>{"\a"});
}

TEST(ConsoleToneTest, PseudoTerminalHasNoToneGenerator) {
  host_test::PseudoTerminal pty = host_test::PseudoTerminal::open();
  EXPECT_EQ(openConsoleTone(pty.slave.get()), nullptr);
  EXPECT_EQ(openConsoleTone(-1), nullptr);
}

TEST(StandardToneBackendsTest, WithoutSoundDeviceOrConsoleTheBellRings) {
  host_test::TempDir dir;
  // An ALSA configuration that defines no device at all.
  host_test::ScopedEnv alsa("ALSA_CONFIG_PATH", dir.write("asound.conf", "\n").string());
  fakes::FakeTerminal terminal;
  {
    PosixSpeaker speaker(standardToneBackends(terminal, -1));
    // The end of this block waits for the tone, so the writes can be read right after it.
    speaker.startTone(799.7, 0.01);
  }
  EXPECT_EQ(terminal.writes, std::vector<std::string>{"\a"});
}

}  // namespace
}  // namespace cdmark::host
