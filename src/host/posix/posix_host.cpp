#include "host/posix/posix_host.h"

#include <unistd.h>

#include "host/posix/bell_tone.h"
#include "host/process_environment.h"

namespace cdmark::host {
namespace {

std::unique_ptr<ScriptAnswerInput> scriptAnswerOnStandardInput() {
  if (isTerminal(STDIN_FILENO)) return nullptr;
  return std::make_unique<ScriptAnswerInput>(STDIN_FILENO);
}

}  // namespace

PosixHost::PosixHost()
    : environment_(environmentAtStart()),
      terminalKeys_(terminal_.descriptor()),
      scriptAnswer_(scriptAnswerOnStandardInput()),
      speaker_(standardToneBackends(terminal_, terminal_.descriptor()),
               [this] { return makeBellTone(terminal_); }) {}

PosixHost::~PosixHost() {
  // Said outright, though the members' own ends would do it in this order too: the last tone
  // must sound out before the terminal is handed back.
  speaker_.finish();
}

KeyInput& PosixHost::keys() {
  if (scriptAnswer_) return *scriptAnswer_;
  return terminalKeys_;
}

std::unique_ptr<Host> makeHost() { return std::make_unique<PosixHost>(); }

}  // namespace cdmark::host
