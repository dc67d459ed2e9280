#include "host/posix/posix_program_runner.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>

#include "failure/dos_errors.h"

extern char** environ;

namespace cdmark::host {
namespace {

constexpr std::array<int, 2> kKeyboardSignals = {SIGINT, SIGQUIT};
constexpr std::array<int, 6> kSignalsDefaultInChild = {SIGINT, SIGQUIT, SIGTERM,
                                                       SIGHUP, SIGPIPE, SIGXFSZ};

// Ignores the keyboard's signals for its lifetime and then puts back the actions it found.
class KeyboardSignalsIgnored {
 public:
  KeyboardSignalsIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (std::size_t i = 0; i < kKeyboardSignals.size(); ++i) {
      sigaction(kKeyboardSignals[i], &ignore, &previous_[i]);
    }
  }
  ~KeyboardSignalsIgnored() {
    for (std::size_t i = 0; i < kKeyboardSignals.size(); ++i) {
      sigaction(kKeyboardSignals[i], &previous_[i], nullptr);
    }
  }
  KeyboardSignalsIgnored(const KeyboardSignalsIgnored&) = delete;
  KeyboardSignalsIgnored& operator=(const KeyboardSignalsIgnored&) = delete;

 private:
  std::array<struct sigaction, kKeyboardSignals.size()> previous_{};
};

// Spawn attributes: default actions for our signals, and an empty signal mask.
class ChildSignalSetup {
 public:
  ChildSignalSetup() {
    posix_spawnattr_init(&attributes_);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signalNumber : kSignalsDefaultInChild) sigaddset(&defaults, signalNumber);
    sigset_t noneBlocked;
    sigemptyset(&noneBlocked);
    posix_spawnattr_setsigdefault(&attributes_, &defaults);
    posix_spawnattr_setsigmask(&attributes_, &noneBlocked);
    posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  }
  ~ChildSignalSetup() { posix_spawnattr_destroy(&attributes_); }
  ChildSignalSetup(const ChildSignalSetup&) = delete;
  ChildSignalSetup& operator=(const ChildSignalSetup&) = delete;

  const posix_spawnattr_t* get() const { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
};

std::vector<char*> argumentVector(const std::vector<std::string>& arguments) {
  std::vector<char*> vector;
  vector.reserve(arguments.size() + 1);
  for (const std::string& argument : arguments)
    vector.push_back(const_cast<char*>(argument.c_str()));
  vector.push_back(nullptr);
  return vector;
}

// The environment as it is now, so the child gets a copy of ours.
std::vector<char*> environmentVector() {
  std::vector<char*> vector;
  for (char** entry = environ; *entry != nullptr; ++entry) vector.push_back(*entry);
  vector.push_back(nullptr);
  return vector;
}

int statusOf(int waitStatus) {
  if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
  if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
  return 0;
}

}  // namespace

DosError dosErrorForSpawnFailure(int errorNumber) {
  switch (errorNumber) {
    case ENOENT:
    case ENOTDIR:
      return DosError{dos_error::fileNotFound};
    case ENOMEM:
      return DosError{dos_error::insufficientMemory};
    case EACCES:
    case EPERM:
      return DosError{dos_error::accessDenied};
    default:
      return DosError{dos_error::noCloserMeaning};
  }
}

HostResult<int> PosixProgramRunner::runAndWait(const std::string& program,
                                               const std::vector<std::string>& arguments) {
  const std::vector<char*> argv = argumentVector(arguments);
  const std::vector<char*> envp = environmentVector();
  const ChildSignalSetup childSignals;
  const KeyboardSignalsIgnored ignoredWhileChildRuns;

  // glibc's posix_spawn reports a failed exec through its result, not through a child that
  // exits with 127, so a missing program is told apart from one that ran.
  pid_t child = 0;
  const int refusal =
      posix_spawn(&child, program.c_str(), nullptr, childSignals.get(), argv.data(), envp.data());
  if (refusal != 0) return dosErrorForSpawnFailure(refusal);

  int waitStatus = 0;
  while (waitpid(child, &waitStatus, 0) < 0) {
    // ECHILD: SIGCHLD was ignored by whoever started us, so the child was reaped unseen. The
    // wait still lasted until it ended, which is all the caller needs; its status is lost.
    if (errno == ECHILD) return 0;
    if (errno != EINTR) return DosError{dos_error::noCloserMeaning};
  }
  return statusOf(waitStatus);
}

}  // namespace cdmark::host
