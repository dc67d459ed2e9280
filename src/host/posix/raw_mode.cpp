#include "host/posix/raw_mode.h"

#include <unistd.h>

#include <cerrno>

#include "host/posix/terminal_rescue.h"

namespace cdmark::host {
namespace {

// Changes the mode once any output already queued has gone out, so nothing written under the
// old mode is turned into something else. A signal that cuts the wait for the output short
// (EINTR) must not leave the mode unchanged: the terminal would stay raw after the run.
void applyMode(int ttyFd, const termios& mode) {
  while (tcsetattr(ttyFd, TCSADRAIN, &mode) != 0 && errno == EINTR) {
  }
}

}  // namespace

termios rawModeFrom(const termios& found) {
  termios raw = found;
  raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | IXOFF | ISTRIP);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  raw.c_lflag |= ISIG | NOFLSH;
  raw.c_cc[VINTR] = _POSIX_VDISABLE;
  raw.c_cc[VSUSP] = _POSIX_VDISABLE;
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  return raw;
}

RawMode::RawMode(int ttyFd, std::string_view showCursor) : ttyFd_(ttyFd) {
  if (tcgetattr(ttyFd_, &found_) != 0) return;
  raw_ = rawModeFrom(found_);
  active_ = true;
  armTerminalRescue(ttyFd_, found_, showCursor);
  applyMode(ttyFd_, raw_);
}

RawMode::~RawMode() {
  if (!active_) return;
  applyMode(ttyFd_, found_);
  disarmTerminalRescue();
}

void RawMode::suspend() {
  suspended_ = true;
  if (active_) applyMode(ttyFd_, found_);
}

void RawMode::resume() {
  suspended_ = false;
  if (active_) applyMode(ttyFd_, raw_);
}

void RawMode::reapply() {
  if (active_ && !suspended_) applyMode(ttyFd_, raw_);
}

}  // namespace cdmark::host
