#pragma once
// Every real host service on Windows, built in the order they depend on one another: the
// console control handler first (a Ctrl+Break from the first moment on only sets the flag),
// then the console with raw input (before anything is drawn), its keyboard or the script's
// answer on standard input, the clock, the speaker, the program runner and the file system.
//
// At the end a tone still sounding plays out, then the console gets its modes and its cursor
// back, and the control handler goes last.

#include <memory>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/windows/windows_console_control.h"
#include "host/windows/windows_file_system.h"
#include "host/windows/windows_key_input.h"
#include "host/windows/windows_program_runner.h"
#include "host/windows/windows_script_answer_input.h"
#include "host/windows/windows_speaker.h"
#include "host/windows/windows_terminal.h"
#include "host/windows/windows_tick_clock.h"

namespace cdmark::host {

class WindowsHost final : public Host {
 public:
  WindowsHost();
  ~WindowsHost() override;
  WindowsHost(const WindowsHost&) = delete;
  WindowsHost& operator=(const WindowsHost&) = delete;

  BreakFlag& breakFlag() override { return control_; }
  Terminal& terminal() override { return terminal_; }
  // The console's keys; when standard input is not a console, the script's answer on it.
  KeyInput& keys() override;
  TickClock& clock() override { return clock_; }
  Speaker& speaker() override { return speaker_; }
  ProgramRunner& programRunner() override { return programRunner_; }
  FileSystem& fileSystem() override { return fileSystem_; }
  // As UTF-8.
  const std::vector<std::string>& environment() const override { return environment_; }

 private:
  // Members are made in this order and go in the reverse one.
  WindowsConsoleControl control_;
  WindowsTerminal terminal_;
  WindowsKeyInput keys_;
  std::unique_ptr<WindowsScriptAnswerInput> scriptAnswer_;
  WindowsTickClock clock_;
  WindowsSpeaker speaker_;
  WindowsProgramRunner programRunner_;
  WindowsFileSystem fileSystem_;
  std::vector<std::string> environment_;
};

}  // namespace cdmark::host
