#pragma once
// The controlling terminal, /dev/tty: never standard output, so `cdmark > file` captures none
// of the screen. It counts as no terminal when it cannot be opened (as under cron), when $TERM
// is unset or "dumb", or when its description cannot address the cursor.
//
// While the object lives the terminal is in raw mode; the mode found at start comes back at its
// end, for handBack(), and from a fatal signal. Its size is read once, at start.

#include <atomic>
#include <memory>
#include <string_view>

#include "host/raw_mode.h"
#include "host/terminal.h"
#include "host/unique_fd.h"

namespace cdmark::host {

class PosixTerminal final : public Terminal {
 public:
  // Opens the controlling terminal.
  PosixTerminal();
  // Takes over a terminal that is already open (tests use a pseudo-terminal).
  explicit PosixTerminal(UniqueFd tty);
  ~PosixTerminal() override;
  PosixTerminal(const PosixTerminal&) = delete;
  PosixTerminal& operator=(const PosixTerminal&) = delete;

  // The terminal's descriptor, -1 when there is none. The keyboard reads from it and the
  // speaker asks it for the console's tone generator.
  int descriptor() const { return tty_.get(); }

  bool available() const override { return tty_.valid(); }
  ScreenSize size() const override { return size_; }
  const TerminalControls& controls() const override { return controls_; }

  // Safe to call from the speaker's player thread as well: one write() per call, and the
  // kernel keeps one call's bytes together.
  void write(std::string_view bytes) override;
  void writeLogLine(std::string_view line) override;

  void handBack() override;
  void takeBack() override;

 private:
  UniqueFd tty_;
  ScreenSize size_;
  TerminalControls controls_;
  std::unique_ptr<RawMode> rawMode_;
  // Set when the terminal refused a write (it hung up): later output is dropped silently.
  std::atomic<bool> gone_{false};
};

}  // namespace cdmark::host
