/*
 * Starts a program on a pseudo-terminal and plays what it writes into a libvterm screen. The
 * parent prepares arguments, files and pipes, forks, reads the terminal's mode while the child
 * waits at a gate pipe, starts the pump thread and only then opens the gate. The pump reads the
 * master side and, under mutex_, updates transcript and screen; tests read both under the same
 * mutex and are woken through outputArrived_. A second pipe tells the pump to stop, so it can be
 * joined before the master descriptor is closed. Once the child is reaped, end_ holds its result
 * and its pid is no longer signalled.
 */
#include "e2e/pty_session.h"

// The one file of the end-to-end harness that speaks to the host directly.
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ostream>
#include <stdexcept>
#include <system_error>

namespace cdmark::e2e {

namespace {

// modeOf and putBackModeAtStart index both arrays up to NCCS, so unequal sizes would overrun one
// or leave entries uncopied.
static_assert(NCCS == TerminalMode::kControlCharacters);

// Reads errno on entry, so call it straight after the failing call, before anything else can
// overwrite errno.
[[noreturn]] void throwSystemError(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// The value's range picks one to four bytes; each byte after the first carries six bits. U+263A
// takes the three-byte branch: 0xE2, 0x98, 0xBA.
void appendUtf8(std::string& out, std::uint32_t codePoint) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      throwSystemError("write to the pseudo-terminal");
    }
    // A write may take only part of the bytes; the loop goes on with the rest.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

TerminalMode modeOf(const termios& settings) {
  TerminalMode mode;
  mode.inputFlags = static_cast<std::uint32_t>(settings.c_iflag);
  mode.outputFlags = static_cast<std::uint32_t>(settings.c_oflag);
  mode.controlFlags = static_cast<std::uint32_t>(settings.c_cflag);
  mode.localFlags = static_cast<std::uint32_t>(settings.c_lflag);
  for (int i = 0; i < NCCS; ++i) mode.controlCharacters[i] = settings.c_cc[i];
  mode.inputSpeed = static_cast<std::uint32_t>(cfgetispeed(&settings));
  mode.outputSpeed = static_cast<std::uint32_t>(cfgetospeed(&settings));
  return mode;
}

// Later steps win: inherited variables, then the defaults, then the caller's settings, then the
// removals. A name both set and removed ends up absent, and a LINES set by the caller survives the
// erase.
std::vector<std::string> childEnvironment(const SessionOptions& options) {
  std::map<std::string, std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const auto equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    // emplace leaves an existing key alone, so the first of two entries with the same name counts.
    variables.emplace(text.substr(0, equals), text.substr(equals + 1));
  }
  // The size must come from the pty; terminfo would follow these instead.
  variables.erase("LINES");
  variables.erase("COLUMNS");
  variables["TERM"] = "xterm-256color";
  variables["LC_ALL"] = "C.UTF-8";
  for (const auto& [name, value] : options.setEnvironment) variables[name] = value;
  for (const auto& name : options.removeFromEnvironment) variables.erase(name);

  std::vector<std::string> entries;
  for (const auto& [name, value] : variables) entries.push_back(name + "=" + value);
  return entries;
}

// The pointers lead into the strings' own buffers, so the vector must stay alive and unchanged
// until execve has used them. The closing null ends the list for execve.
std::vector<char*> pointersTo(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (auto& text : strings) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

int openOutputFile(const std::filesystem::path& path) {
  if (path.empty()) return -1;
  // Close-on-exec applies to this descriptor only; the copy dup2 makes in the child does not carry
  // the flag and survives execve.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) throwSystemError("open an output file for the child");
  return fd;
}

// Everything the child needs, prepared before the fork: between fork and exec only
// async-signal-safe calls are allowed, since another test thread may hold the allocator's lock.
struct ChildPlan {
  // Both lists borrow from local variables of start(); the child reads its own copy of that memory
  // after the fork.
  std::vector<char*> argv;
  std::vector<char*> environment;
  const char* workingDirectory = nullptr;
  // For this and the next two descriptors, -1 leaves the stream on the terminal.
  int standardOutputFd = -1;
  int standardErrorFd = -1;
  int standardInputFd = -1;
  int startGateFd = -1;
  std::array<int, 3> closedDescriptors{-1, -1, -1};
  bool limitFileSize = false;
  rlimit fileSizeLimit{};
  bool changeUser = false;
  uid_t user = 0;
  gid_t group = 0;
};

void closeEveryDescriptorFrom(int first) {
  // Where close_range fails, descriptors are closed one at a time up to the process limit, or up
  // to 1024 if sysconf gives no positive limit.
  if (::close_range(static_cast<unsigned>(first), ~0U, 0) == 0) return;
  const long limit = ::sysconf(_SC_OPEN_MAX);
  for (int fd = first; fd < (limit > 0 ? limit : 1024); ++fd) ::close(fd);
}

// Every descriptor from `first` on but `kept` (-1: none) is closed.
void closeEveryDescriptorFromBut(int first, int kept) {
  // With first 3 and kept 100, descriptors 3 to 99 are closed, then those from 101 on. A kept of
  // -1 lies below first, so nothing is spared.
  if (kept < first) return closeEveryDescriptorFrom(first);
  for (int fd = first; fd < kept; ++fd) ::close(fd);
  closeEveryDescriptorFrom(kept + 1);
}

// Where the child keeps the terminal open when none of its standard streams is the terminal:
// with no holder of the slave side left, the session would read its end at once.
constexpr int kKeptTerminalFrom = 100;

// Ignored signals and the signal mask are inherited through execve, so both are reset here. The
// kernel refuses the change for SIGKILL and SIGSTOP, and that result is ignored.
void restoreDefaultSignals() {
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  for (int signal = 1; signal < NSIG; ++signal) ::sigaction(signal, &byDefault, nullptr);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Runs in the forked child and leaves by execve or _exit, which skips the test process's exit
// handlers and stdio buffers. A failed step shows up in waitForExit as an exit status: 124 for the
// user change, 125 for the file-size limit, 126 for the directory, 127 for execve.
[[noreturn]] void becomeChild(const ChildPlan& plan) {
  // Must come before the dup2 calls, while descriptor 0 is still the terminal. F_DUPFD picks the
  // lowest free number from 100 up and leaves close-on-exec off, so the copy stays open in the
  // program.
  const int keptTerminal =
      plan.standardInputFd >= 0 ? ::fcntl(STDIN_FILENO, F_DUPFD, kKeptTerminalFrom) : -1;
  if (plan.standardOutputFd >= 0) ::dup2(plan.standardOutputFd, STDOUT_FILENO);
  if (plan.standardErrorFd >= 0) ::dup2(plan.standardErrorFd, STDERR_FILENO);
  if (plan.standardInputFd >= 0) ::dup2(plan.standardInputFd, STDIN_FILENO);
  // Held until the parent has taken the terminal's mode as it was before the program ran.
  char go = 0;
  while (::read(plan.startGateFd, &go, 1) < 0 && errno == EINTR) {
  }
  // Descriptors of sessions started at the same moment in other threads must not leak in:
  // a stray copy of another pty's slave would keep that session's output from ever ending.
  closeEveryDescriptorFromBut(STDERR_FILENO + 1, keptTerminal);
  // Comes after the redirections, which would otherwise fill these numbers again.
  for (int fd : plan.closedDescriptors)
    if (fd >= 0) ::close(fd);
  if (plan.limitFileSize && ::setrlimit(RLIMIT_FSIZE, &plan.fileSizeLimit) != 0) ::_exit(125);
  // Order matters: setuid gives up the privilege that setgroups and setgid need, so it goes last.
  if (plan.changeUser &&
      (::setgroups(0, nullptr) != 0 || ::setgid(plan.group) != 0 || ::setuid(plan.user) != 0)) {
    ::_exit(124);
  }
  restoreDefaultSignals();
  // Runs after the user change, so the new user needs access to the directory. A relative argv[0]
  // is then resolved from there.
  if (plan.workingDirectory != nullptr && ::chdir(plan.workingDirectory) != 0) ::_exit(126);
  ::execve(plan.argv[0], plan.argv.data(), plan.environment.data());
  ::_exit(127);
}

}  // namespace

// Holds the libvterm state and what its callbacks record. libvterm keeps pointers to this object
// and its callbacks member, so it must not be copied or moved. Once the pump runs, its state is
// touched under mutex_.
struct PtySession::Screen {
  Screen(int rows, int columns) : terminal(vterm_new(rows, columns)) {
    if (terminal == nullptr) throw std::runtime_error("vterm_new failed");
    vterm_set_utf8(terminal, 1);
    vterm_output_set_callback(terminal, &Screen::answerTerminalQuery, this);
    screen = vterm_obtain_screen(terminal);
    callbacks.bell = &Screen::ringBell;
    callbacks.settermprop = &Screen::setProperty;
    vterm_screen_set_callbacks(screen, &callbacks, this);
    // The reset follows the registration so that whatever it reports reaches the callbacks.
    vterm_screen_reset(screen, 1);
  }
  // Freeing the terminal also frees the screen obtained from it.
  ~Screen() { vterm_free(terminal); }
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // What a real terminal answers to a query (cursor position, device attributes) goes back
  // to the program as input.
  static void answerTerminalQuery(const char* bytes, std::size_t length, void* user) {
    // Called from within vterm_input_write, hence on the pump thread with mutex_ held.
    auto* self = static_cast<Screen*>(user);
    if (self->answerFd >= 0) writeAll(self->answerFd, std::string_view(bytes, length));
  }
  static int ringBell(void* user) {
    ++static_cast<Screen*>(user)->bells;
    // A non-zero result tells libvterm that the event was handled.
    return 1;
  }
  static int setProperty(VTermProp property, VTermValue* value, void* user) {
    if (property == VTERM_PROP_CURSORVISIBLE)
      static_cast<Screen*>(user)->cursorVisible = value->boolean != 0;
    return 1;
  }

  VTerm* terminal;
  VTermScreen* screen = nullptr;
  VTermScreenCallbacks callbacks{};
  // Borrowed from masterFd_ and not closed here; -1, before start() sets it and after hangUp(),
  // drops the answers.
  int answerFd = -1;
  int bells = 0;
  bool cursorVisible = true;
};

// The screen is sized from options_, which works because options_ is declared before screen_ in
// the class.
PtySession::PtySession(SessionOptions options)
    : options_(std::move(options)),
      screen_(std::make_unique<Screen>(options_.rows, options_.columns)) {
  if (options_.argv.empty()) throw std::invalid_argument("PtySession needs a program to run");
  start();
}

PtySession::~PtySession() {
  // Once end_ is set the pid may belong to another process, so the kill is skipped.
  if (!end_ && childPid_ > 0) {
    // The child leads its own session and process group; this ends it and whatever it started.
    ::kill(-childPid_, SIGKILL);
    end_ = reapChild(true);
  }
  // The pump must be joined before its descriptors are closed; otherwise it could poll or read a
  // number already reused.
  stopPump();
  for (int fd : {masterFd_, wakeReadFd_, wakeWriteFd_})
    if (fd >= 0) ::close(fd);
}

// The strings behind the plan are locals that must live until forkpty has returned. Everything
// that allocates or can throw is done before the fork.
void PtySession::start() {
  std::vector<std::string> argv = options_.argv;
  std::vector<std::string> environment = childEnvironment(options_);
  const std::string workingDirectory = options_.workingDirectory.string();

  ChildPlan plan;
  plan.argv = pointersTo(argv);
  plan.environment = pointersTo(environment);
  plan.workingDirectory = workingDirectory.empty() ? nullptr : workingDirectory.c_str();
  plan.standardOutputFd = openOutputFile(options_.standardOutputFile);
  plan.standardErrorFd = openOutputFile(options_.standardErrorFile);
  int inputPipe[2] = {-1, -1};
  // A named file takes precedence when piped bytes are given too.
  if (!options_.standardInputFile.empty()) {
    plan.standardInputFd = ::open(options_.standardInputFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (plan.standardInputFd < 0) throwSystemError("open the child's standard input");
  } else if (options_.standardInputPiped) {
    // Filled before the child exists, so no write can meet a reader that has gone; a pipe holds
    // at least 4096 bytes without a reader.
    if (options_.standardInputPiped->size() > 4096)
      throw std::invalid_argument("at most 4096 bytes can be piped in");
    if (::pipe2(inputPipe, O_CLOEXEC) != 0) throwSystemError("pipe2");
    // The write end is closed before the fork, so the child gets no copy of it and reads end of
    // input right after these bytes.
    writeAll(inputPipe[1], *options_.standardInputPiped);
    ::close(inputPipe[1]);
    plan.standardInputFd = inputPipe[0];
  }
  // A longer list would overrun the plan's fixed array in the copy below.
  if (options_.closedDescriptors.size() > plan.closedDescriptors.size())
    throw std::invalid_argument("at most three descriptors can be closed");
  std::copy(options_.closedDescriptors.begin(), options_.closedDescriptors.end(),
            plan.closedDescriptors.begin());
  if (options_.fileSizeLimit) {
    plan.limitFileSize = true;
    // Only the soft limit: a program the child starts may lift it again, as a shell's ulimit can.
    ::getrlimit(RLIMIT_FSIZE, &plan.fileSizeLimit);
    // The hard limit stays as getrlimit gave it. A soft limit above it makes setrlimit fail in the
    // child, which then exits with 125.
    plan.fileSizeLimit.rlim_cur = static_cast<rlim_t>(*options_.fileSizeLimit);
  }

  if (options_.userAndGroup) {
    plan.changeUser = true;
    plan.user = static_cast<uid_t>(options_.userAndGroup->first);
    plan.group = static_cast<gid_t>(options_.userAndGroup->second);
  }

  int gate[2];
  int wake[2];
  // The gate holds the child back until the parent is ready; the wake pipe ends the pump.
  if (::pipe2(gate, O_CLOEXEC) != 0 || ::pipe2(wake, O_CLOEXEC) != 0) throwSystemError("pipe2");
  wakeReadFd_ = wake[0];
  wakeWriteFd_ = wake[1];
  plan.startGateFd = gate[0];

  winsize size{};
  size.ws_row = static_cast<unsigned short>(options_.rows);
  size.ws_col = static_cast<unsigned short>(options_.columns);
  // forkpty makes the slave the child's controlling terminal and its descriptors 0, 1 and 2,
  // already at the requested size.
  const pid_t pid = ::forkpty(&masterFd_, nullptr, nullptr, &size);
  if (pid < 0) throwSystemError("forkpty");
  if (pid == 0) becomeChild(plan);

  childPid_ = pid;
  ::fcntl(masterFd_, F_SETFD, FD_CLOEXEC);
  // The child has its own copies of these by now.
  for (int fd : {gate[0], plan.standardOutputFd, plan.standardErrorFd, plan.standardInputFd})
    if (fd >= 0) ::close(fd);
  screen_->answerFd = masterFd_;
  // The child is still blocked at the gate, so the program cannot have changed the mode yet.
  modeAtStart_ = termiosOfTerminal();
  // The pump runs before the gate opens, so output is drained from the first byte.
  pump_ = std::thread([this] { pumpOutput(); });
  writeAll(gate[1], "g");
  ::close(gate[1]);
}

// A slow line takes its share of bytes every few milliseconds, never more than its pace allows
// since the start.
void PtySession::pumpOutput() {
  char buffer[4096];
  const auto start = std::chrono::steady_clock::now();
  std::size_t taken = 0;
  for (;;) {
    std::size_t allowed = sizeof buffer;
    if (options_.readBytesPerSecond) {
      const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
      const double due =
          *options_.readBytesPerSecond * elapsed.count() - static_cast<double>(taken);
      // At 1000 bytes a second, after 0.5 s with 480 bytes taken, 20 are due. Being ahead of the
      // pace clamps to 0, and less than one whole byte truncates to 0.
      allowed = static_cast<std::size_t>(std::clamp(due, 0.0, static_cast<double>(sizeof buffer)));
    }
    // The wake pipe comes first so that a poll of one entry leaves the master out. With nothing
    // allowed, the poll times out after 5 ms and the allowance is worked out again.
    pollfd watched[2] = {{wakeReadFd_, POLLIN, 0}, {masterFd_, POLLIN, 0}};
    // Until the line may take a byte again, only a stop is waited for.
    if (::poll(watched, allowed > 0 ? 2 : 1, allowed > 0 ? -1 : 5) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    // A stop wins over waiting output, which then stays unread.
    if (watched[0].revents != 0) break;
    if (allowed == 0) continue;
    // Any event on the master leads here, a hangup included; the result of the read tells data
    // from the end.
    const ssize_t count = ::read(masterFd_, buffer, allowed);
    if (count > 0) {
      taken += static_cast<std::size_t>(count);
      takeOutput(std::string_view(buffer, static_cast<std::size_t>(count)));
      continue;
    }
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    break;  // EIO: every holder of the slave side has closed it
  }
  // Every way out of the loop reaches this point, so waiting threads learn that no more output
  // will come.
  std::lock_guard lock(mutex_);
  outputEnded_ = true;
  outputArrived_.notify_all();
}

// Transcript and screen change under one lock, so a reader sees both at the same point. The
// screen's callbacks run inside vterm_input_write and are covered by it too.
void PtySession::takeOutput(std::string_view bytes) {
  std::lock_guard lock(mutex_);
  transcript_.append(bytes);
  vterm_input_write(screen_->terminal, bytes.data(), bytes.size());
  outputArrived_.notify_all();
}

// Does nothing when the pump was never started or is already joined, so the destructor may follow
// hangUp(). Do not call it with mutex_ held: the pump needs that mutex to finish, and the join
// would deadlock.
void PtySession::stopPump() {
  if (!pump_.joinable()) return;
  const char stop = 's';
  while (::write(wakeWriteFd_, &stop, 1) < 0 && errno == EINTR) {
  }
  pump_.join();
}

std::optional<ProcessEnd> PtySession::reapChild(bool block) {
  int status = 0;
  pid_t reaped;
  do {
    reaped = ::waitpid(childPid_, &status, block ? 0 : WNOHANG);
  } while (reaped < 0 && errno == EINTR);
  // With WNOHANG, waitpid returns 0 while the child runs, which also gives nullopt.
  if (reaped != childPid_) return std::nullopt;
  if (WIFEXITED(status)) return ProcessEnd::exitedWith(WEXITSTATUS(status));
  // Stops are not asked for, so a child that did not exit was killed by a signal.
  return ProcessEnd::killedBy(WTERMSIG(status));
}

void PtySession::send(std::string_view bytes) { writeAll(masterFd_, bytes); }

void PtySession::resize(int columns, int rows) {
  {
    // The screen is resized before the program is told, so what it redraws meets the new size. The
    // lock is released before the ioctl.
    std::lock_guard lock(mutex_);
    vterm_set_size(screen_->terminal, rows, columns);
    options_.columns = columns;
    options_.rows = rows;
  }
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  if (masterFd_ >= 0 && ::ioctl(masterFd_, TIOCSWINSZ, &size) != 0) throwSystemError("TIOCSWINSZ");
}

void PtySession::signal(int signalNumber) {
  // Goes to the child alone, not to its process group as in the destructor.
  if (!end_ && childPid_ > 0) ::kill(childPid_, signalNumber);
}

void PtySession::hangUp() {
  // Comes before the lock, which the pump may need in order to finish.
  stopPump();
  std::lock_guard lock(mutex_);
  screen_->answerFd = -1;
  if (masterFd_ >= 0) ::close(masterFd_);
  masterFd_ = -1;
  outputEnded_ = true;
  outputArrived_.notify_all();
}

// The predicate runs with mutex_ held; the mutex is recursive, so accessors can lock it again. A
// predicate must not itself wait: the inner wait would release only one level and keep the pump
// locked out.
bool PtySession::waitUntil(const std::function<bool()>& predicate,
                           std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  outputArrived_.wait_for(lock, timeout, [&] { return predicate() || outputEnded_; });
  // Asked once more, so text that came with the very last output still counts.
  return predicate();
}

bool PtySession::waitForText(std::string_view text, std::chrono::milliseconds timeout) {
  return waitUntil([&] { return screenText().find(text) != std::string::npos; }, timeout);
}

// Two stages share one deadline: first the child is polled every 2 ms, then the end of its output
// is awaited. If another process keeps the terminal open, the second stage runs to the deadline
// and the child's result is still returned. Later calls reuse end_.
ProcessEnd PtySession::waitForExit(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!end_) {
    end_ = reapChild(false);
    if (end_) break;
    if (std::chrono::steady_clock::now() >= deadline) return {};
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  std::unique_lock lock(mutex_);
  outputArrived_.wait_until(lock, deadline, [&] { return outputEnded_; });
  return *end_;
}

std::string PtySession::row(int i) const {
  if (i < 1 || i > options_.rows) throw std::out_of_range("row " + std::to_string(i));
  std::lock_guard lock(mutex_);
  std::string text;
  for (int column = 0; column < options_.columns;) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_->screen, VTermPos{i - 1, column}, &cell);
    if (cell.chars[0] == 0) text += ' ';
    // A cell holds a base character and any combining ones, ended by a zero unless the cell is
    // full.
    for (int k = 0; k < VTERM_MAX_CHARS_PER_CELL && cell.chars[k] != 0; ++k)
      appendUtf8(text, cell.chars[k]);
    // A double-width glyph also covers the next column, which is skipped. Taking a width of 0 as 1
    // keeps the loop moving.
    column += cell.width > 0 ? cell.width : 1;
  }
  // For a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is
  // erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string PtySession::screenText() const {
  // Held across all rows so that they show one moment; row() locks again, which the recursive
  // mutex allows.
  std::lock_guard lock(mutex_);
  std::string text;
  for (int i = 1; i <= options_.rows; ++i) text += row(i) + '\n';
  text.erase(text.find_last_not_of('\n') + 1);
  return text;
}

CursorPosition PtySession::cursor() const {
  std::lock_guard lock(mutex_);
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(screen_->terminal), &position);
  // libvterm counts from 0: its position 3, 9 is returned as row 4, column 10.
  return {position.row + 1, position.col + 1};
}

bool PtySession::cursorVisible() const {
  std::lock_guard lock(mutex_);
  return screen_->cursorVisible;
}

int PtySession::bells() const {
  std::lock_guard lock(mutex_);
  return screen_->bells;
}

std::string PtySession::transcript() const {
  std::lock_guard lock(mutex_);
  return transcript_;
}

void PtySession::putBackModeAtStart() {
  termios settings{};
  // Starts from the current settings so that fields the saved mode does not hold keep their
  // values.
  if (::tcgetattr(masterFd_, &settings) != 0) throwSystemError("tcgetattr");
  settings.c_iflag = static_cast<tcflag_t>(modeAtStart_.inputFlags);
  settings.c_oflag = static_cast<tcflag_t>(modeAtStart_.outputFlags);
  settings.c_cflag = static_cast<tcflag_t>(modeAtStart_.controlFlags);
  settings.c_lflag = static_cast<tcflag_t>(modeAtStart_.localFlags);
  for (int i = 0; i < NCCS; ++i) settings.c_cc[i] = modeAtStart_.controlCharacters[i];
  // TCSANOW applies the change at once, without waiting for pending output.
  if (::tcsetattr(masterFd_, TCSANOW, &settings) != 0) throwSystemError("tcsetattr");
}

TerminalMode PtySession::termiosOfTerminal() const {
  // On Linux the master side reports the settings of the slave, the child's terminal.
  termios settings{};
  if (::tcgetattr(masterFd_, &settings) != 0) throwSystemError("tcgetattr");
  return modeOf(settings);
}

std::ostream& operator<<(std::ostream& out, const TerminalMode& mode) {
  out << std::hex << "{iflag 0x" << mode.inputFlags << ", oflag 0x" << mode.outputFlags
      << ", cflag 0x" << mode.controlFlags << ", lflag 0x" << mode.localFlags << ", cc";
  // The cast makes the byte print as a number instead of a character.
  for (auto character : mode.controlCharacters) out << ' ' << unsigned{character};
  // std::hex stays in force on the stream, so it is switched back before the speeds and for later
  // output.
  return out << std::dec << ", speed " << mode.inputSpeed << '/' << mode.outputSpeed << '}';
}

std::ostream& operator<<(std::ostream& out, const ProcessEnd& end) {
  switch (end.kind) {
    case ProcessEnd::Kind::exited:
      return out << "exit status " << end.value;
    case ProcessEnd::Kind::signalled:
      return out << "killed by signal " << end.value;
    case ProcessEnd::Kind::stillRunning:
      break;
  }
  return out << "still running";
}

std::ostream& operator<<(std::ostream& out, const CursorPosition& cursor) {
  return out << "row " << cursor.row << ", column " << cursor.column;
}

}  // namespace cdmark::e2e
