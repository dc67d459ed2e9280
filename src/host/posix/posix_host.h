#pragma once
// Every real host service of the program on a POSIX system, built in the order they depend on
// one another: the standard descriptors first (a closed one is opened on /dev/null before any
// file can take its number), the break signals (a Ctrl+\ from the first moment on only sets
// the flag), then the terminal in raw mode (before anything is drawn), its keyboard or the
// script's answer on standard input, the clock, the speaker, the program runner and the file
// system. makeHost() makes one.
//
// At the end a tone still sounding plays out, then the terminal gets its mode and its cursor
// back, and the signal actions found at start return last.

#include <memory>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/posix/posix_file_system.h"
#include "host/posix/posix_key_input.h"
#include "host/posix/posix_program_runner.h"
#include "host/posix/posix_signals.h"
#include "host/posix/posix_speaker.h"
#include "host/posix/posix_terminal.h"
#include "host/posix/posix_tick_clock.h"
#include "host/posix/script_answer_input.h"
#include "host/posix/standard_descriptors.h"

namespace cdmark::host {

class PosixHost final : public Host {
 public:
  PosixHost();
  ~PosixHost() override;
  PosixHost(const PosixHost&) = delete;
  PosixHost& operator=(const PosixHost&) = delete;

  BreakFlag& breakFlag() override { return signals_; }
  Terminal& terminal() override { return terminal_; }
  KeyInput& keys() override;
  TickClock& clock() override { return clock_; }
  Speaker& speaker() override { return speaker_; }
  ProgramRunner& programRunner() override { return programRunner_; }
  FileSystem& fileSystem() override { return fileSystem_; }
  const std::vector<std::string>& environment() const override { return environment_; }

 private:
  // Members are made in this order and go in the reverse one.
  StandardDescriptors standardDescriptors_;
  std::vector<std::string> environment_;
  PosixSignals signals_;
  PosixTerminal terminal_;
  PosixKeyInput terminalKeys_;
  // Set when standard input is not a terminal: its first line answers the question.
  std::unique_ptr<ScriptAnswerInput> scriptAnswer_;
  PosixTickClock clock_;
  PosixSpeaker speaker_;
  PosixProgramRunner programRunner_;
  PosixFileSystem fileSystem_;
};

}  // namespace cdmark::host
