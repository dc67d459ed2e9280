#include "host/posix/raw_mode.h"

#include <unistd.h>

#include <cerrno>

#include "host/posix/interrupt_retry.h"
#include "host/posix/posix_signals.h"
#include "host/posix/terminal_rescue.h"
#include "host/posix/write_fully.h"

namespace cdmark::host {
namespace {

constexpr tcflag_t kRawOffInput = ICRNL | INLCR | IGNCR | IXON | IXOFF | ISTRIP;
constexpr tcflag_t kRawOffOutput = OPOST;
constexpr tcflag_t kRawOffLocal = ECHO | ECHONL | ICANON | IEXTEN;
constexpr tcflag_t kRawOnLocal = ISIG | NOFLSH;
// How often a mode that did not take is set again before the terminal is taken to refuse it.
constexpr int kModeTries = 3;

constexpr char kModeNotGivenBack[] =
    "cdmark: the terminal's mode could not be given back; type  stty sane  to mend it";

// The mode as the terminal has it now; a signal that cuts the call short is no answer.
std::optional<termios> readMode(int ttyFd) {
  termios mode{};
  if (retryingInterrupts([&] { return tcgetattr(ttyFd, &mode); }) != 0) return std::nullopt;
  return mode;
}

enum class ModeChange {
  took,     // the mode read back is the one asked for
  refused,  // every call was refused: the terminal keeps the mode it had
  unknown,  // a call went through, but the mode read back is not the one asked for, or none
};

// Changes the mode once any output already queued has gone out, so nothing written under the
// old mode is turned into something else. A signal that cuts the wait for the output short
// (EINTR) must not leave the mode unchanged, so the call is made again; once a break has come,
// or the first try did not take, the mode is changed at once instead, so a terminal that never
// takes its output cannot hold the run up.
ModeChange applyMode(int ttyFd, const termios& mode) {
  bool anyCallWentThrough = false;
  for (int attempt = 0; attempt < kModeTries; ++attempt) {
    const int result = retryingInterrupts([&] {
      const int when = attempt == 0 && !breakSignalArrived() ? TCSADRAIN : TCSANOW;
      return tcsetattr(ttyFd, when, &mode);
    });
    anyCallWentThrough = anyCallWentThrough || result == 0;
    const std::optional<termios> now = readMode(ttyFd);
    if (now && agreeWhereRawModeDiffers(*now, mode)) return ModeChange::took;
  }
  return anyCallWentThrough ? ModeChange::unknown : ModeChange::refused;
}

// Standard error may be the terminal itself, still raw: its line ends need a carriage return.
void sayModeNotGivenBack() {
  std::string line = kModeNotGivenBack;
  line += isatty(STDERR_FILENO) ? "\r\n" : "\n";
  writeFully(STDERR_FILENO, line);
}

}  // namespace

termios rawModeFrom(const termios& found) {
  termios raw = found;
  raw.c_iflag &= ~kRawOffInput;
  raw.c_oflag &= ~kRawOffOutput;
  raw.c_lflag &= ~kRawOffLocal;
  raw.c_lflag |= kRawOnLocal;
  raw.c_cc[VINTR] = _POSIX_VDISABLE;
  raw.c_cc[VSUSP] = _POSIX_VDISABLE;
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  return raw;
}

bool agreeWhereRawModeDiffers(const termios& a, const termios& b) {
  return (a.c_iflag & kRawOffInput) == (b.c_iflag & kRawOffInput) &&
         (a.c_oflag & kRawOffOutput) == (b.c_oflag & kRawOffOutput) &&
         (a.c_lflag & (kRawOffLocal | kRawOnLocal)) == (b.c_lflag & (kRawOffLocal | kRawOnLocal)) &&
         a.c_cc[VINTR] == b.c_cc[VINTR] && a.c_cc[VSUSP] == b.c_cc[VSUSP] &&
         a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

RawMode::RawMode(int ttyFd, std::string_view showCursor) : ttyFd_(ttyFd) {
  found_ = readMode(ttyFd_);
  if (!found_) return;
  rawForm_ = rawModeFrom(*found_);
  armTerminalRescue(ttyFd_, *found_, showCursor);
  makeRaw();
}

RawMode::~RawMode() {
  if (!found_) return;
  giveBack();
  disarmTerminalRescue();
  if (!givenBack_) sayModeNotGivenBack();
}

void RawMode::suspend() {
  suspended_ = true;
  if (found_) giveBack();
}

void RawMode::resume() {
  suspended_ = false;
  if (found_) makeRaw();
}

void RawMode::reapply() {
  if (found_ && !suspended_) makeRaw();
}

// A mode that did not take may have taken in part: the mode found is put back, and the run goes
// on in line mode. One refused outright left the terminal as it was.
void RawMode::makeRaw() {
  const ModeChange change = applyMode(ttyFd_, rawForm_);
  raw_ = change == ModeChange::took;
  if (raw_) {
    givenBack_ = false;
  } else if (change == ModeChange::unknown) {
    givenBack_ = false;
    giveBack();
  }
}

// A terminal that refuses every call keeps the mode it has: given back only if it was so.
void RawMode::giveBack() {
  raw_ = false;
  const ModeChange change = applyMode(ttyFd_, *found_);
  givenBack_ = change == ModeChange::took || (change == ModeChange::refused && givenBack_);
}

}  // namespace cdmark::host
