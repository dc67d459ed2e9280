#pragma once
// Fakes of the console's host services: a terminal that records what was sent, a keyboard fed
// from the test, a speaker and a tick clock that keep a shared fake time.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "host/break_flag.h"
#include "host/key_input.h"
#include "host/speaker.h"
#include "host/terminal.h"
#include "host/tick_clock.h"

namespace cdmark::fakes {

class FakeTerminal : public host::Terminal {
 public:
  explicit FakeTerminal(host::ScreenSize size = {80, 25}, bool available = true)
      : size_(size), available_(available) {
    controls_.clearScreen = "<clear>";
    controls_.hideCursor = "<hide>";
    controls_.showCursor = "<show>";
    controls_.greyOnBlack = "<grey>";
    controls_.resetAttributes = "<sgr0>";
    controls_.moveCursor = [](int row, int column) {
      std::string placed = "<";
      placed += std::to_string(row);
      placed += ';';
      placed += std::to_string(column);
      placed += '>';
      return placed;
    };
    controls_.setScrollRegion = [](int top, int bottom) {
      return "<rows " + std::to_string(top) + '-' + std::to_string(bottom) + '>';
    };
  }

  bool available() const override { return available_; }
  bool placesCursor() const override { return available_ && placesCursor_; }
  host::ScreenSize size() const override { return size_; }
  std::optional<host::ScreenSize> takeRepaintRequest() override {
    std::optional<host::ScreenSize> asked;
    asked.swap(repaintRequest);
    return asked;
  }
  const host::TerminalControls& controls() const override { return controls_; }
  void write(std::string_view bytes) override {
    if (!isGone) writes.emplace_back(bytes);
  }
  bool behind() override { return isBehind; }
  bool waitUntilTaken(std::chrono::milliseconds) override {
    ++waitsUntilTaken;
    if (onWaitUntilTaken) onWaitUntilTaken();
    return !isBehind || isGone;
  }
  bool gone() const override { return isGone; }
  void writeLogLine(std::string_view line) override { logLines.emplace_back(line); }
  void handBack() override { ++handBacks; }
  void takeBack() override { ++takeBacks; }

  std::string allWritten() const {
    std::string all;
    for (const auto& w : writes) all += w;
    return all;
  }

  host::TerminalControls controls_;
  bool placesCursor_ = true;
  // Given out once by the next takeRepaintRequest(), as after a resize.
  std::optional<host::ScreenSize> repaintRequest;
  std::vector<std::string> writes;
  std::vector<std::string> logLines;
  int handBacks = 0;
  int takeBacks = 0;
  // A terminal that has not taken what it was given (it reads slowly), and one that refused
  // the screen for good.
  bool isBehind = false;
  bool isGone = false;
  int waitsUntilTaken = 0;
  // Called in every wait for the terminal: a test lets it catch up, or presses break, here.
  std::function<void()> onWaitUntilTaken;

 private:
  host::ScreenSize size_;
  bool available_;
};

// Fake time shared by the clock and the speaker, in ticks.
struct FakeTime {
  std::uint32_t ticks = 0;
};

class FakeTickClock : public host::TickClock {
 public:
  explicit FakeTickClock(FakeTime& time) : time_(time) {}
  std::uint32_t ticks() override { return time_.ticks; }
  void waitForTickChange() override {
    ++time_.ticks;
    ++waits;
    if (onTick) onTick(time_.ticks);
  }
  int waits = 0;
  std::function<void(std::uint32_t)> onTick;  // lets a test type a key or press break "later"

 private:
  FakeTime& time_;
};

class FakeSpeaker : public host::Speaker {
 public:
  struct Tone {
    double frequencyHz;
    double seconds;
    std::uint32_t startTick;
  };
  explicit FakeSpeaker(FakeTime& time) : time_(time) {}
  void startTone(double frequencyHz, double seconds) override {
    tones.push_back({frequencyHz, seconds, time_.ticks});
  }
  void finish() override { ++finishes; }
  std::vector<Tone> tones;
  int finishes = 0;

 private:
  FakeTime& time_;
};

class FakeBreakFlag : public host::BreakFlag {
 public:
  bool isSet() const override { return set; }
  void clear() override { set = false; }
  bool set = false;
};

class FakeKeyInput : public host::KeyInput {
 public:
  explicit FakeKeyInput(bool available = true) : available_(available) {}
  bool available() const override { return available_; }
  std::optional<std::uint8_t> readByte(std::chrono::milliseconds wait) override {
    waits.push_back(wait);
    if (pending.empty() && wait.count() > 0 && onWait) onWait();
    if (pending.empty()) return std::nullopt;
    std::uint8_t byte = pending.front();
    pending.pop_front();
    return byte;
  }
  void discardPending() override {
    pending.clear();
    ++discards;
  }
  bool ended() const override { return gone && pending.empty(); }
  void type(const std::string& bytes) {
    for (unsigned char c : bytes) pending.push_back(c);
  }
  std::deque<std::uint8_t> pending;
  int discards = 0;
  std::vector<std::chrono::milliseconds> waits;  // the wait of every readByte, in order
  // Called when the console waits for a key and none is there: a test types or breaks here.
  // A test that leaves it empty and no keys pending makes a waiting question spin, so a test
  // of a waiting question always sets it.
  std::function<void()> onWait;
  // The keyboard has gone (a terminal that hung up): once the keys pending are taken, no more.
  bool gone = false;

 private:
  bool available_;
};

// Everything a Console needs, faked, in one place.
struct FakeConsoleServices {
  explicit FakeConsoleServices(host::ScreenSize size = {80, 25}, bool withTerminal = true)
      : terminal(size, withTerminal), keys(withTerminal), clock(time), speaker(time) {}

  ConsoleServices services() { return {terminal, keys, speaker, clock, breakFlag}; }

  FakeTime time;
  FakeTerminal terminal;
  FakeKeyInput keys;
  FakeTickClock clock;
  FakeSpeaker speaker;
  FakeBreakFlag breakFlag;
};

}  // namespace cdmark::fakes
