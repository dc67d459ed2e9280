#pragma once
// The one rule for a system call a signal cuts short: a signal that arrives during a call
// interrupts it without failing it (EINTR), so the call is made again until it gives a result
// of its own. Safe in a signal handler: it only calls `call` and reads errno.

#include <cerrno>

namespace cdmark::host {

// `call` returns -1 with errno set on failure, as the POSIX calls do.
template <typename Call>
auto retryingInterrupts(Call call) {
  auto result = call();
  while (result == -1 && errno == EINTR) result = call();
  return result;
}

}  // namespace cdmark::host
