#include "host/posix/script_answer_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "host/posix/poll_timeout.h"

namespace cdmark::host {

ScriptAnswerInput::ScriptAnswerInput(int fd) : fd_(fd) {}

// One byte per read, so that nothing after the line is taken from the input. A signal cuts the
// wait short (EINTR) and gives nothing, so the caller can look at the break flag.
std::optional<std::uint8_t> ScriptAnswerInput::readByte(std::chrono::milliseconds wait) {
  if (line_.ended()) {
    poll(nullptr, 0, pollTimeout(wait));
    return std::nullopt;
  }
  if (line_.full()) return line_.end();
  pollfd input{fd_, POLLIN, 0};
  if (poll(&input, 1, pollTimeout(wait)) <= 0) return std::nullopt;
  std::uint8_t byte = 0;
  const ssize_t got = ::read(fd_, &byte, 1);
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return std::nullopt;
  return line_.take(got == 1 ? std::optional<std::uint8_t>(byte) : std::nullopt);
}

bool isTerminal(int fd) { return ::isatty(fd) == 1; }

}  // namespace cdmark::host
