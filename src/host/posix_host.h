#pragma once
// Every real host service of the program, built in the order they depend on one another:
// the break signals first (a Ctrl+\ from the first moment on only sets the flag), then the
// terminal in raw mode (before anything is drawn), its keyboard, the clock, the speaker, the
// program runner and the file system. main() makes one and hands its parts on.
//
// At the end a tone still sounding plays out, then the terminal gets its mode and its cursor
// back, and the signal actions found at start return last.

#include "host/posix_file_system.h"
#include "host/posix_key_input.h"
#include "host/posix_program_runner.h"
#include "host/posix_signals.h"
#include "host/posix_speaker.h"
#include "host/posix_terminal.h"
#include "host/posix_tick_clock.h"

namespace cdmark::host {

class PosixHost {
 public:
  PosixHost();
  ~PosixHost();
  PosixHost(const PosixHost&) = delete;
  PosixHost& operator=(const PosixHost&) = delete;

  BreakFlag& breakFlag() { return signals_; }
  Terminal& terminal() { return terminal_; }
  KeyInput& keys() { return keys_; }
  TickClock& clock() { return clock_; }
  Speaker& speaker() { return speaker_; }
  ProgramRunner& programRunner() { return programRunner_; }
  FileSystem& fileSystem() { return fileSystem_; }

 private:
  // Members are made in this order and go in the reverse one.
  PosixSignals signals_;
  PosixTerminal terminal_;
  PosixKeyInput keys_;
  PosixTickClock clock_;
  PosixSpeaker speaker_;
  PosixProgramRunner programRunner_;
  PosixFileSystem fileSystem_;
};

}  // namespace cdmark::host
