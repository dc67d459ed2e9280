#pragma once
// The break flag of this host. Ctrl+\ (the terminal's quit key) is Ctrl+Break; being told to
// stop (SIGINT, SIGTERM) or losing the terminal (SIGHUP) ends the run the same way, at the next
// point where the console looks. The handlers do nothing but set the flag, and they are
// installed without SA_RESTART so that a wait for a key returns and the console can look.

#include <signal.h>

#include <array>

#include "host/break_flag.h"

namespace cdmark::host {

// The signals that set the break flag.
inline constexpr std::array<int, 4> kBreakSignals = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};

class PosixSignals final : public BreakFlag {
 public:
  // Installs the break handlers and ignores SIGPIPE (a vanished terminal or pipe must not end
  // the run unreported) and SIGXFSZ (a file-size limit then fails the write with EFBIG, which
  // ends the run as a full disk does, instead of killing it mid-record); the flag starts clear.
  // The actions found are put back on destruction.
  PosixSignals();
  ~PosixSignals() override;
  PosixSignals(const PosixSignals&) = delete;
  PosixSignals& operator=(const PosixSignals&) = delete;

  bool isSet() const override;
  void clear() override;

 private:
  std::array<struct sigaction, kBreakSignals.size()> previousBreakActions_{};
  struct sigaction previousPipeAction_ {};
  struct sigaction previousFileSizeAction_ {};
};

}  // namespace cdmark::host
