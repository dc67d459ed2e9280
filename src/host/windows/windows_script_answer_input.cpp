#include "host/windows/windows_script_answer_input.h"

#include <windows.h>

#include "host/windows/windows_wait.h"

namespace cdmark::host {
namespace {

// How often a pipe with nothing in it yet is looked at again within one wait.
constexpr DWORD kPipePollMs = 10;

}  // namespace

WindowsScriptAnswerInput::WindowsScriptAnswerInput(void* input)
    : input_(input), pipe_(GetFileType(input) == FILE_TYPE_PIPE) {}

// One byte per read, so that nothing after the line is taken from the input.
std::optional<std::uint8_t> WindowsScriptAnswerInput::readByte(std::chrono::milliseconds wait) {
  if (line_.ended()) {
    Sleep(waitMilliseconds(wait));
    return std::nullopt;
  }
  if (line_.full()) return line_.end();
  if (!byteWaiting(wait)) return std::nullopt;
  std::uint8_t byte = 0;
  DWORD got = 0;
  const bool read = ReadFile(input_, &byte, 1, &got, nullptr) && got == 1;
  return line_.take(read ? std::optional<std::uint8_t>(byte) : std::nullopt);
}

// A read from a pipe blocks until the writer writes: the pipe is looked into first, so the
// caller gets its turn to look at the break flag. A pipe whose writer has gone reads as ended.
bool WindowsScriptAnswerInput::byteWaiting(std::chrono::milliseconds wait) {
  if (!pipe_) return true;
  const ULONGLONG deadline = GetTickCount64() + waitMilliseconds(wait);
  for (;;) {
    DWORD available = 0;
    if (!PeekNamedPipe(input_, nullptr, 0, nullptr, &available, nullptr) || available > 0) {
      return true;
    }
    if (GetTickCount64() >= deadline) return false;
    Sleep(kPipePollMs);
  }
}

}  // namespace cdmark::host
