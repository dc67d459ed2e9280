#include "host/posix/posix_key_input.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "host/posix/poll_timeout.h"

namespace cdmark::host {

PosixKeyInput::PosixKeyInput(int ttyFd) : ttyFd_(ttyFd) {}

std::optional<std::uint8_t> PosixKeyInput::readByte(std::chrono::milliseconds wait) {
  if (!available()) return std::nullopt;
  if (next_ == end_ && !fill(wait)) return std::nullopt;
  return takeBuffered();
}

void PosixKeyInput::discardPending() {
  next_ = end_ = 0;
  if (available()) tcflush(ttyFd_, TCIFLUSH);
}

std::optional<std::uint8_t> PosixKeyInput::takeBuffered() {
  if (next_ == end_) return std::nullopt;
  return buffer_[next_++];
}

bool PosixKeyInput::fill(std::chrono::milliseconds wait) {
  if (hungUp_) {
    // No key can come any more; keep the caller's pace instead of letting it spin.
    poll(nullptr, 0, pollTimeout(wait));
    return false;
  }
  pollfd tty{ttyFd_, POLLIN, 0};
  // A signal ends the wait early (EINTR): the break flag may have been set.
  if (poll(&tty, 1, pollTimeout(wait)) <= 0) return false;
  if ((tty.revents & POLLIN) == 0) {
    hungUp_ = (tty.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
    return false;
  }
  const ssize_t got = ::read(ttyFd_, buffer_.data(), buffer_.size());
  if (got <= 0) {
    // Nothing to read after all (EAGAIN) or a signal (EINTR) is no end; any other failure is:
    // the terminal cannot give keys any more.
    hungUp_ = got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
    return false;
  }
  next_ = 0;
  end_ = static_cast<std::size_t>(got);
  return true;
}

}  // namespace cdmark::host
