#pragma once
// The speaker: tones are played by a background player thread while the program goes on, one
// after another in the order they were started. Every tone is made by the first way of making
// it that works (see standardToneBackends); a way that fails is not tried again. The thread is
// started by the first tone.
//
// When no thread can be started (a process limit, a pids limit, too little address space for
// its stack) the run goes on without one: each tone is then started by a way that does not wait
// for it to play out (the terminal bell), or not sounded when there is none.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "host/posix/tone_backend.h"
#include "host/speaker.h"
#include "host/terminal.h"

namespace cdmark::host {

// ALSA's default device, then the virtual console's tone generator on `ttyFd`, then the bell
// of `terminal`. Each is opened only when the first tone needs it, on the player thread, so a
// run without beeps never waits for a sound device.
std::vector<ToneBackendFactory> standardToneBackends(Terminal& terminal, int ttyFd);

class PosixSpeaker final : public Speaker {
 public:
  PosixSpeaker(std::vector<ToneBackendFactory> backends, ToneBackendFactory withoutThread = {});
  // A tone still sounding plays to its end first.
  ~PosixSpeaker() override;
  PosixSpeaker(const PosixSpeaker&) = delete;
  PosixSpeaker& operator=(const PosixSpeaker&) = delete;

  void startTone(double frequencyHz, double seconds) override;
  void finish() override;

 private:
  struct Tone {
    double frequencyHz;
    double seconds;
  };

  void runPlayer();
  void play(const Tone& tone);
  bool openNextBackend();
  void startPlayer();

  // Shared between the program and the player, under mutex_.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Tone> waiting_;
  bool sounding_ = false;
  bool stopping_ = false;

  // The player's own.
  std::vector<ToneBackendFactory> factories_;
  std::size_t nextFactory_ = 0;
  std::unique_ptr<ToneBackend> backend_;

  // Without a player thread: tones are only started, by this, on the program's own thread.
  ToneBackendFactory makeWithoutThread_;
  std::unique_ptr<ToneBackend> withoutThread_;

  // Started by the first tone, when everything above is ready: a run that never beeps starts
  // no thread and waits for none at its end. Touched by the program's thread only.
  bool playerTried_ = false;
  std::thread player_;
};

}  // namespace cdmark::host
