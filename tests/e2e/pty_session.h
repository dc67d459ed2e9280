#pragma once
// A program run in a pseudo-terminal of its own, as an operator would run it: the pty is the
// child's controlling terminal (its /dev/tty), and everything it sends is played into a
// libvterm screen that the test reads back as rows of text, a cursor and a count of bells.
//
// Output is drained by a background thread from the moment the child starts, so the child
// never blocks on a full pty buffer while the test is busy elsewhere.

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace cdmark::e2e {

// Waits end as soon as their condition holds; the limit only stops a broken run from hanging
// the suite, it is no statement about speed.
inline constexpr std::chrono::milliseconds kPatience{10'000};

struct SessionOptions {
  // argv[0] is the program's path, used as given (no PATH search).
  std::vector<std::string> argv;
  // Added to, or overriding, the test's own environment. TERM=xterm-256color and LC_ALL=C.UTF-8
  // are set unless given here; LINES and COLUMNS are removed so that the size comes from the pty.
  std::map<std::string, std::string> setEnvironment;
  std::vector<std::string> removeFromEnvironment;
  std::filesystem::path workingDirectory;  // empty: the test's own
  int columns = 80;
  int rows = 25;
  // Empty: the stream goes to the terminal, like everything else.
  std::filesystem::path standardOutputFile;
  std::filesystem::path standardErrorFile;
  // Standard input: the terminal unless a file is named (/dev/null, say) or bytes are given,
  // which then come through a pipe whose other end is closed once they are in.
  std::filesystem::path standardInputFile;
  std::optional<std::string> standardInputPiped;
  // Descriptors closed in the child before the program starts: 0, 1 or 2 for a closed stream.
  std::vector<int> closedDescriptors;
  // The child's soft file-size limit (RLIMIT_FSIZE) in bytes; none: the test's own.
  std::optional<std::uint64_t> fileSizeLimit;
  // The terminal reads at most this many bytes a second (a slow line); none: as they come.
  std::optional<double> readBytesPerSecond;
  // The user and group the program runs as, with no supplementary groups; none: the test's own.
  // Its standard streams and the terminal are opened before it drops to them.
  std::optional<std::pair<std::uint32_t, std::uint32_t>> userAndGroup;
};

// The terminal's settings as tcgetattr gives them, comparable as a whole.
struct TerminalMode {
  static constexpr int kControlCharacters = 32;

  std::uint32_t inputFlags = 0;
  std::uint32_t outputFlags = 0;
  std::uint32_t controlFlags = 0;
  std::uint32_t localFlags = 0;
  std::array<std::uint8_t, kControlCharacters> controlCharacters{};
  std::uint32_t inputSpeed = 0;
  std::uint32_t outputSpeed = 0;

  bool operator==(const TerminalMode&) const = default;
};
std::ostream& operator<<(std::ostream& out, const TerminalMode& mode);

// How the child ended, or that it had not ended when the wait gave up.
struct ProcessEnd {
  enum class Kind { exited, signalled, stillRunning };
  Kind kind = Kind::stillRunning;
  int value = 0;  // the exit status or the signal number

  static ProcessEnd exitedWith(int status) { return {Kind::exited, status}; }
  static ProcessEnd killedBy(int signal) { return {Kind::signalled, signal}; }

  bool operator==(const ProcessEnd&) const = default;
};
std::ostream& operator<<(std::ostream& out, const ProcessEnd& end);

struct CursorPosition {
  int row = 1;  // 1-based, as the console counts
  int column = 1;

  bool operator==(const CursorPosition&) const = default;
};
std::ostream& operator<<(std::ostream& out, const CursorPosition& cursor);

class PtySession {
 public:
  explicit PtySession(SessionOptions options);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Types the bytes, as keys arrive from a terminal.
  void send(std::string_view bytes);
  // The window takes a new size, as when the user drags its corner: the screen read back takes
  // it at once, and the program is told (SIGWINCH) by the terminal.
  void resize(int columns, int rows);
  // Sends the program a signal, as another process would; nothing once it has been reaped.
  void signal(int signalNumber);
  // The terminal goes away: the master side is closed, so the program's terminal hangs up
  // (SIGHUP, and EIO for every later write). The screen keeps what had arrived; the terminal's
  // mode can no longer be read, and nothing more can be sent.
  void hangUp();

  // Pumps output until the predicate holds; false when it still does not hold once the time is
  // up or once the program's output has ended for good. The predicate may use the accessors.
  bool waitUntil(const std::function<bool()>& predicate,
                 std::chrono::milliseconds timeout = kPatience);
  bool waitForText(std::string_view text, std::chrono::milliseconds timeout = kPatience);

  // Waits for the child to end and for all it wrote to reach the screen.
  ProcessEnd waitForExit(std::chrono::milliseconds timeout = kPatience);

  // Row i (1-based) as UTF-8, trailing blanks trimmed.
  std::string row(int i) const;
  // Every row, joined by line feeds, without the blank rows at the bottom.
  std::string screenText() const;
  CursorPosition cursor() const;
  bool cursorVisible() const;
  int bells() const;
  // Every byte the program sent to the terminal, for the message of a failing test.
  std::string transcript() const;
  int rows() const { return options_.rows; }
  int columns() const { return options_.columns; }

  // The terminal's settings now, and as they were before the child was let run.
  TerminalMode termiosOfTerminal() const;
  const TerminalMode& modeAtStart() const { return modeAtStart_; }
  // The settings from before the child ran put back on the terminal, as a job-control shell
  // does while the job it stopped is away.
  void putBackModeAtStart();

 private:
  struct Screen;

  void start();
  void pumpOutput();
  void stopPump();
  void takeOutput(std::string_view bytes);
  std::optional<ProcessEnd> reapChild(bool block);

  SessionOptions options_;
  std::unique_ptr<Screen> screen_;
  int masterFd_ = -1;
  int wakeReadFd_ = -1;
  int wakeWriteFd_ = -1;
  int childPid_ = -1;
  std::optional<ProcessEnd> end_;
  TerminalMode modeAtStart_;

  mutable std::recursive_mutex mutex_;
  std::condition_variable_any outputArrived_;
  bool outputEnded_ = false;
  std::string transcript_;
  std::thread pump_;
};

}  // namespace cdmark::e2e
