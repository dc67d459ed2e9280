#include "host/script_answer_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace cdmark::host {
namespace {

// The most an answer line holds; the rest of a longer line is left unread.
constexpr std::size_t kMaxAnswerBytes = 255;
constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kLineFeed = 10;

int pollTimeout(std::chrono::milliseconds wait) {
  if (wait.count() <= 0) return 0;
  return wait.count() > INT_MAX ? INT_MAX : static_cast<int>(wait.count());
}

}  // namespace

ScriptAnswerInput::ScriptAnswerInput(int fd) : fd_(fd) {}

// One byte per read, so that nothing after the line is taken from the input. A signal cuts the
// wait short (EINTR) and gives nothing, so the caller can look at the break flag.
std::optional<std::uint8_t> ScriptAnswerInput::readByte(std::chrono::milliseconds wait) {
  if (lineEnded_) {
    poll(nullptr, 0, pollTimeout(wait));
    return std::nullopt;
  }
  if (taken_ == kMaxAnswerBytes) return endLine();
  pollfd input{fd_, POLLIN, 0};
  if (poll(&input, 1, pollTimeout(wait)) <= 0) return std::nullopt;
  std::uint8_t byte = 0;
  const ssize_t got = ::read(fd_, &byte, 1);
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return std::nullopt;
  // The end of the input, or one that cannot be read, ends the line as it stands.
  if (got <= 0 || byte == kLineFeed) return endLine();
  ++taken_;
  return byte;
}

std::uint8_t ScriptAnswerInput::endLine() {
  lineEnded_ = true;
  return kEnter;
}

bool isTerminal(int fd) { return ::isatty(fd) == 1; }

}  // namespace cdmark::host
