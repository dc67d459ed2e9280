#include "host/posix/posix_terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "host/locale_codeset.h"
#include "host/posix/ansi_controls.h"
#include "host/posix/terminfo_controls.h"
#include "host/posix/write_fully.h"

namespace cdmark::host {
namespace {

// How long the end of the run and the hand-back wait for their last few bytes (the cursor shown,
// the terminal's own colours), after the console has waited for the screen itself.
constexpr std::chrono::milliseconds kLastBytesWait{1000};

UniqueFd openControllingTerminal() { return UniqueFd(::open("/dev/tty", O_RDWR | O_CLOEXEC)); }

// The screen is written without waiting on the terminal; its reads are polled first anyway. The
// flag belongs to this program's own opening of the terminal, not to the shell's.
int writtenWithoutWaiting(int ttyFd) {
  if (ttyFd >= 0) {
    const int flags = fcntl(ttyFd, F_GETFL);
    if (flags >= 0) fcntl(ttyFd, F_SETFL, flags | O_NONBLOCK);
  }
  return ttyFd;
}

// A dumb terminal cannot place the cursor, whatever its description says; nor can one whose
// type nobody named.
bool termNamesAnAddressableTerminal() {
  const char* term = std::getenv("TERM");
  if (term == nullptr) return false;
  const std::string_view name(term);
  return !name.empty() && name != "dumb";
}

// The controls of the terminal named by $TERM: its description's, or the common ones when
// terminfo knows no such terminal.
TerminalControls controlsForTerm(int ttyFd) {
  std::optional<TerminalControls> described = loadTerminfoControls(ttyFd);
  return described ? std::move(*described) : ansiControls();
}

ScreenSize sizeOf(int ttyFd) {
  ScreenSize size;  // 80 x 25 unless the terminal tells
  winsize window{};
  if (ttyFd >= 0 && ioctl(ttyFd, TIOCGWINSZ, &window) == 0) {
    if (window.ws_col > 0) size.columns = window.ws_col;
    if (window.ws_row > 0) size.rows = window.ws_row;
  }
  return size;
}

TerminalControls noControls() {
  TerminalControls controls;
  controls.moveCursor = [](int, int) { return std::string(); };
  return controls;
}

}  // namespace

PosixTerminal::PosixTerminal() : PosixTerminal(openControllingTerminal()) {}

PosixTerminal::PosixTerminal(UniqueFd tty)
    : tty_(std::move(tty)), controls_(noControls()), output_(writtenWithoutWaiting(tty_.get())) {
  if (tty_.valid() && termNamesAnAddressableTerminal()) {
    TerminalControls found = controlsForTerm(tty_.get());
    // Without cursor addressing the rows go out as lines, which need no controls at all.
    if (found.moveCursor) {
      controls_ = std::move(found);
      placesCursor_ = true;
    }
  }
  controls_.utf8 = localeUsesUtf8();
  size_ = sizeOf(tty_.get());
  if (!tty_.valid()) return;
  repaintSignals_ = std::make_unique<RepaintSignals>();
  rawMode_ = std::make_unique<RawMode>(tty_.get(), controls_.showCursor);
}

PosixTerminal::~PosixTerminal() {
  write(controls_.resetAttributes + controls_.showCursor);
  output_.waitUntilTaken(kLastBytesWait);
  rawMode_.reset();
}

std::optional<ScreenSize> PosixTerminal::takeRepaintRequest() {
  if (!repaintSignals_) return std::nullopt;
  const bool continued = repaintSignals_->takeContinued();
  const bool resized = repaintSignals_->takeResized();
  if (!continued && !resized) return std::nullopt;
  if (continued) rawMode_->reapply();
  return sizeOf(tty_.get());
}

void PosixTerminal::write(std::string_view bytes) { output_.write(bytes); }

void PosixTerminal::writeLogLine(std::string_view line) {
  std::string withEnd(line);
  withEnd.push_back('\n');
  // Standard error may be closed or a broken pipe; the run goes on without its log.
  writeFully(STDERR_FILENO, withEnd);
}

void PosixTerminal::handBack() {
  write(controls_.showCursor);
  output_.waitUntilTaken(kLastBytesWait);
  if (rawMode_) rawMode_->suspend();
}

void PosixTerminal::takeBack() {
  if (rawMode_) rawMode_->resume();
}

}  // namespace cdmark::host
