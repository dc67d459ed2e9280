#pragma once
// Real things for the host tests: pseudo-terminals, temporary directories, environment
// variables set for one test. Only the host tests include POSIX headers outside src/host.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "host/posix/unique_fd.h"
#include "support/scoped_temp_dir.h"

namespace cdmark::host_test {

// A pseudo-terminal pair: the test types into `master` and reads what the program sent;
// `slave` is the program's terminal.
struct PseudoTerminal {
  host::UniqueFd master;
  host::UniqueFd slave;

  static PseudoTerminal open(int columns = 80, int rows = 25) {
    int masterFd = -1;
    int slaveFd = -1;
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    if (openpty(&masterFd, &slaveFd, nullptr, nullptr, &size) != 0) std::abort();
    return {host::UniqueFd(masterFd), host::UniqueFd(slaveFd)};
  }

  // Gives the slave away (to a PosixTerminal) while keeping a second descriptor on it, so the
  // test can still look at its mode.
  host::UniqueFd duplicateSlave() const { return host::UniqueFd(dup(slave.get())); }

  void type(const std::string& bytes) const {
    if (::write(master.get(), bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      std::abort();
    }
  }

  // Waits until the slave's input queue holds `count` bytes (the pty moves typed bytes over
  // on its own time), giving up after a few seconds.
  bool waitForQueued(int count) const {
    for (int attempt = 0; attempt < 500; ++attempt) {
      int queued = 0;
      if (ioctl(slave.get(), FIONREAD, &queued) == 0 && queued >= count) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // Everything the program has sent so far (reads until nothing more comes for a moment).
  std::string readSent() const {
    std::string sent;
    char chunk[4096];
    pollfd fd{master.get(), POLLIN, 0};
    while (poll(&fd, 1, 100) > 0 && (fd.revents & POLLIN) != 0) {
      const ssize_t got = ::read(master.get(), chunk, sizeof chunk);
      if (got <= 0) break;
      sent.append(chunk, static_cast<std::size_t>(got));
    }
    return sent;
  }

  termios slaveMode() const {
    termios mode{};
    tcgetattr(slave.get(), &mode);
    return mode;
  }
};

// Sets (or, with nothing, removes) an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) previous_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (previous_) {
      setenv(name_.c_str(), previous_->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

// The tests' one temporary directory, under the name the host tests use.
using TempDir = ScopedTempDir;

inline std::string readWholeFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

}  // namespace cdmark::host_test
