#include "host/posix/posix_speaker.h"

#include <signal.h>

#include <system_error>
#include <utility>

#include "host/posix/alsa_tone.h"
#include "host/posix/bell_tone.h"
#include "host/posix/console_tone.h"

namespace cdmark::host {
namespace {

// Starts a thread with every signal blocked, so the break signals always reach the main flow
// and wake its waits there, never the player's.
template <typename Body>
std::thread startWithSignalsBlocked(Body body) {
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  std::thread thread(std::move(body));
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return thread;
}

}  // namespace

std::vector<ToneBackendFactory> standardToneBackends(Terminal& terminal, int ttyFd) {
  return {
      [] { return openAlsaTone(); },
      [ttyFd] { return openConsoleTone(ttyFd); },
      [&terminal] { return makeBellTone(terminal); },
  };
}

PosixSpeaker::PosixSpeaker(std::vector<ToneBackendFactory> backends,
                           ToneBackendFactory withoutThread)
    : factories_(std::move(backends)), makeWithoutThread_(std::move(withoutThread)) {}

void PosixSpeaker::startPlayer() {
  try {
    player_ = startWithSignalsBlocked([this] { runPlayer(); });
  } catch (const std::system_error&) {
    if (makeWithoutThread_) withoutThread_ = makeWithoutThread_();
  }
}

PosixSpeaker::~PosixSpeaker() {
  finish();
  if (!player_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  player_.join();
}

void PosixSpeaker::startTone(double frequencyHz, double seconds) {
  if (!playerTried_) {
    playerTried_ = true;
    startPlayer();
  }
  if (!player_.joinable()) {
    // A length of zero: the tone is started, and the beep's own wait spaces it from the next.
    if (withoutThread_) withoutThread_->play(frequencyHz, 0.0);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    waiting_.push_back({frequencyHz, seconds});
  }
  changed_.notify_all();
}

void PosixSpeaker::finish() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return waiting_.empty() && !sounding_; });
}

void PosixSpeaker::runPlayer() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
    if (waiting_.empty()) return;  // stopping, and nothing left to play
    const Tone tone = waiting_.front();
    waiting_.pop_front();
    sounding_ = true;
    lock.unlock();
    play(tone);
    lock.lock();
    sounding_ = false;
    changed_.notify_all();
  }
}

void PosixSpeaker::play(const Tone& tone) {
  while (backend_ || openNextBackend()) {
    if (backend_->play(tone.frequencyHz, tone.seconds)) return;
    backend_.reset();  // this way failed; the tone goes to the next one
  }
}

bool PosixSpeaker::openNextBackend() {
  while (nextFactory_ < factories_.size()) {
    backend_ = factories_[nextFactory_++]();
    if (backend_) return true;
  }
  return false;
}

}  // namespace cdmark::host
