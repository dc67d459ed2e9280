#pragma once
// The controlling terminal, /dev/tty: never standard output, so `cdmark > file` captures none
// of the screen. It counts as no terminal only when it cannot be opened (as under cron). Its
// controls come from the terminfo description $TERM names, or, when terminfo has none by that
// name, from the controls nearly every terminal understands; with $TERM unset, empty or
// "dumb", or a description that cannot address the cursor, rows are shown on it as lines.
//
// While the object lives the terminal is in raw mode; the mode found at start comes back at its
// end, for handBack(), and from a fatal signal. Its size is read at start, and again when a
// resize or a continue after a stop asks for the screen to be painted anew.

#include <memory>
#include <string_view>

#include "host/posix/posix_tty_output.h"
#include "host/posix/raw_mode.h"
#include "host/posix/repaint_signals.h"
#include "host/posix/unique_fd.h"
#include "host/terminal.h"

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
  bool placesCursor() const override { return tty_.valid() && placesCursor_; }
  ScreenSize size() const override { return size_; }
  // After a continue the terminal is made raw again (unless it is handed back) before the
  // repaint is asked for.
  std::optional<ScreenSize> takeRepaintRequest() override;
  const TerminalControls& controls() const override { return controls_; }

  // Safe to call from the speaker's player thread as well: the bytes of one call stay together
  // and in order with every other call's. The terminal is written without blocking.
  void write(std::string_view bytes) override;
  bool behind() override { return output_.behind(); }
  bool waitUntilTaken(std::chrono::milliseconds wait) override {
    return output_.waitUntilTaken(wait);
  }
  bool gone() const override { return output_.gone(); }
  void writeLogLine(std::string_view line) override;

  void handBack() override;
  void takeBack() override;

 private:
  UniqueFd tty_;
  ScreenSize size_;
  TerminalControls controls_;
  bool placesCursor_ = false;
  std::unique_ptr<RepaintSignals> repaintSignals_;
  std::unique_ptr<RawMode> rawMode_;
  PosixTtyOutput output_;
};

}  // namespace cdmark::host
