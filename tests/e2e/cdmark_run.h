#pragma once
// One run of the real cdmark in a pseudo-terminal, the way an operator starts it, with what
// the run left behind collected for the test: the screen, the bells, the exit status, the
// standard output and the terminal mode.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "e2e/pty_session.h"
#include "support/scoped_temp_dir.h"

namespace cdmark::e2e {

struct RunSetup {
  // The program run; empty: the cdmark under test (CDMARK_BINARY).
  std::filesystem::path program;
  // The words after the program's name; the program joins them with one blank into its tail.
  std::vector<std::string> arguments;
  std::filesystem::path workingDirectory;  // empty: the test's own
  // Lines printed on the terminal before the program starts, as another program left them.
  std::vector<std::string> screenBefore;
  std::map<std::string, std::string> setEnvironment;
  std::vector<std::string> removeFromEnvironment;
  // Standard input: the terminal unless a file is named or bytes are piped in (see PtySession).
  std::filesystem::path standardInputFile;
  std::optional<std::string> standardInputPiped;
  std::vector<int> closedDescriptors;
  std::optional<std::uint64_t> fileSizeLimit;
  // The terminal reads at most this many bytes a second (see PtySession); none: as they come.
  std::optional<double> readBytesPerSecond;
  // The user and group the program runs as (see SessionOptions); none: the test's own.
  std::optional<std::pair<std::uint32_t, std::uint32_t>> userAndGroup;
};

struct FinishedRun {
  ProcessEnd end;
  std::vector<std::string> rows;  // rows[0] is row 1, trailing blanks trimmed
  CursorPosition cursor;
  bool cursorVisible = true;
  int bells = 0;
  TerminalMode modeAtStart;
  TerminalMode modeAtEnd;
  std::string standardOutput;
  std::string standardError;
  std::string transcript;

  const std::string& row(int i) const { return rows.at(static_cast<std::size_t>(i - 1)); }
};
// The screen and the bytes sent, for the message of a failing test.
std::ostream& operator<<(std::ostream& out, const FinishedRun& run);

// The lines a run starts on by default: every row filled, so that a row the program failed to
// clear shows.
std::vector<std::string> staleScreen();

class CdmarkRun {
 public:
  // Starts the program. Its standard output and standard error go to files; COMSPEC is removed
  // unless the setup sets it, and the sound library finds no device, so every tone is a terminal
  // bell.
  explicit CdmarkRun(const RunSetup& setup);

  PtySession& session() { return *session_; }
  // Waits for the end and collects what the run left behind.
  FinishedRun finish();

 private:
  ScopedTempDir scratch_;  // the run's own files: sound configuration, standard output
  std::unique_ptr<PtySession> session_;
};

// Starts a run and waits for its end: for runs that need no keys.
FinishedRun runToEnd(const RunSetup& setup);

}  // namespace cdmark::e2e
