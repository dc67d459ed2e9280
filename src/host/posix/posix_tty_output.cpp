#include "host/posix/posix_tty_output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include "host/posix/poll_timeout.h"

namespace cdmark::host {
namespace {

// A write that fails this many times in a row, each try made when the terminal said it could
// take more, means the terminal has gone.
constexpr int kAttemptsBeforeGone = 3;

bool mustWait(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

}  // namespace

void PosixTtyOutput::write(std::string_view bytes) {
  const std::lock_guard lock(mutex_);
  if (fd_ < 0 || gone_ || bytes.empty()) return;
  queue_.append(bytes);
  sendQueued();
}

bool PosixTtyOutput::behind() {
  const std::lock_guard lock(mutex_);
  if (queue_.empty()) return false;
  sendQueued();
  return !queue_.empty();
}

bool PosixTtyOutput::waitUntilTaken(std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (!behind()) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd tty{fd_, POLLOUT, 0};
    // A hang-up or an error shows as an event too; the write after it tells which.
    if (poll(&tty, 1, pollTimeout(left)) < 0) return false;  // a signal: the caller looks
  }
}

bool PosixTtyOutput::gone() const {
  const std::lock_guard lock(mutex_);
  return gone_;
}

void PosixTtyOutput::sendQueued() {
  std::size_t sent = 0;
  while (sent < queue_.size()) {
    const ssize_t written = ::write(fd_, queue_.data() + sent, queue_.size() - sent);
    if (written > 0) {
      sent += static_cast<std::size_t>(written);
      failures_ = 0;
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && mustWait(errno)) break;
    noteFailedWrite();
    if (gone_) return;
    break;
  }
  queue_.erase(0, sent);
}

void PosixTtyOutput::noteFailedWrite() {
  if (++failures_ < kAttemptsBeforeGone) return;
  gone_ = true;
  queue_.clear();
  queue_.shrink_to_fit();
}

}  // namespace cdmark::host
