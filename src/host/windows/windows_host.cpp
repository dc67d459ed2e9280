/*
 * Decides once, at construction, whether answers come from the console's keyboard or from standard
 * input, and keys() keeps to that choice.
 */
#include "host/windows/windows_host.h"

#include <windows.h>

#include "host/process_environment.h"
#include "host/windows/windows_console_handle.h"

namespace cdmark::host {
namespace {

std::unique_ptr<WindowsScriptAnswerInput> scriptAnswerOnStandardInput() {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (isConsole(input)) return nullptr;
  return std::make_unique<WindowsScriptAnswerInput>(input);
}

}  // namespace

// keys_ borrows the handle that terminal_ opens and later closes, so terminal_ must stay declared
// before it.
WindowsHost::WindowsHost()
    : keys_(terminal_.input()),
      scriptAnswer_(scriptAnswerOnStandardInput()),
      environment_(environmentAtStart()) {}

KeyInput& WindowsHost::keys() {
  if (scriptAnswer_) return *scriptAnswer_;
  return keys_;
}

WindowsHost::~WindowsHost() {
  // The last tone must sound out before the console is handed back.
  speaker_.finish();
}

std::unique_ptr<Host> makeHost() { return std::make_unique<WindowsHost>(); }

}  // namespace cdmark::host
