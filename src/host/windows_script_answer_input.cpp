#include "host/windows_script_answer_input.h"

#include <windows.h>

namespace cdmark::host {
namespace {

// The most an answer line holds; the rest of a longer line is left unread.
constexpr std::size_t kMaxAnswerBytes = 255;
constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kLineFeed = 10;
// How often a pipe with nothing in it yet is looked at again within one wait.
constexpr DWORD kPipePollMs = 10;

DWORD milliseconds(std::chrono::milliseconds wait) {
  return wait.count() <= 0 ? 0 : static_cast<DWORD>(wait.count());
}

}  // namespace

WindowsScriptAnswerInput::WindowsScriptAnswerInput(void* input)
    : input_(input), pipe_(GetFileType(input) == FILE_TYPE_PIPE) {}

// One byte per read, so that nothing after the line is taken from the input.
std::optional<std::uint8_t> WindowsScriptAnswerInput::readByte(std::chrono::milliseconds wait) {
  if (lineEnded_) {
    Sleep(milliseconds(wait));
    return std::nullopt;
  }
  if (taken_ == kMaxAnswerBytes) return endLine();
  if (!byteWaiting(wait)) return std::nullopt;
  std::uint8_t byte = 0;
  DWORD got = 0;
  // The end of the input, or one that cannot be read, ends the line as it stands.
  if (!ReadFile(input_, &byte, 1, &got, nullptr) || got == 0) return endLine();
  if (byte == kLineFeed || byte == kEnter) return endLine();
  ++taken_;
  return byte;
}

// A read from a pipe blocks until the writer writes: the pipe is looked into first, so the
// caller gets its turn to look at the break flag. A pipe whose writer has gone reads as ended.
bool WindowsScriptAnswerInput::byteWaiting(std::chrono::milliseconds wait) {
  if (!pipe_) return true;
  const ULONGLONG deadline = GetTickCount64() + milliseconds(wait);
  for (;;) {
    DWORD available = 0;
    if (!PeekNamedPipe(input_, nullptr, 0, nullptr, &available, nullptr) || available > 0) {
      return true;
    }
    if (GetTickCount64() >= deadline) return false;
    Sleep(kPipePollMs);
  }
}

std::uint8_t WindowsScriptAnswerInput::endLine() {
  lineEnded_ = true;
  return kEnter;
}

bool isConsoleInput(void* handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

}  // namespace cdmark::host
