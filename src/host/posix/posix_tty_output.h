#pragma once
// The bytes bound for the terminal, sent without waiting on it. A write passes on what the
// terminal takes at once and keeps the rest, in order, ahead of anything written later, so a
// frame is never cut by another one (nor by the bell the speaker's thread rings). The display
// asks behind() before it draws: a terminal that keeps up takes every frame whole at once; one
// that falls behind is given the next frame only once it has taken the last.
//
// An interrupted write is made again, and one the terminal cannot take yet waits in the queue.
// A write that fails outright (EIO from a terminal that hung up) is tried again a few times;
// when it still fails the terminal counts as gone: what is queued is dropped, and every later
// write too.
//
// Safe to use from two threads: one lock guards the queue, and no wait is made holding it.

#include <chrono>
#include <mutex>
#include <string>
#include <string_view>

namespace cdmark::host {

class PosixTtyOutput {
 public:
  // Writes to `fd`, which stays its owner's and must be non-blocking; -1: nothing is written.
  explicit PosixTtyOutput(int fd) : fd_(fd) {}

  void write(std::string_view bytes);
  // Whether bytes written earlier still wait; what the terminal takes now is passed on first.
  bool behind();
  // Waits at most `wait` for the terminal to take every byte: true once it has, or once it is
  // gone. A signal ends the wait early, so the caller can look at the break flag.
  bool waitUntilTaken(std::chrono::milliseconds wait);
  bool gone() const;

 private:
  // Sends from the queue what the terminal takes now. Called with the lock held.
  void sendQueued();
  void noteFailedWrite();

  int fd_;
  mutable std::mutex mutex_;
  std::string queue_;
  // Failed writes in a row; enough of them and the terminal is gone.
  int failures_ = 0;
  bool gone_ = false;
};

}  // namespace cdmark::host
