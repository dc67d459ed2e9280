/*
 * Starts the program in a pseudo-terminal from a RunSetup and gathers what it left once it has
 * ended. The CdmarkRun constructor prepares the scratch files, command line and environment, and
 * starts the session; finish() waits and then copies screen, modes and output into a FinishedRun.
 * The output files lie in the scratch directory owned by the CdmarkRun, so they are read while
 * that object lives, and the FinishedRun can outlast it.
 */
#include "e2e/cdmark_run.h"

#include <cstdio>
#include <fstream>
#include <ostream>

namespace cdmark::e2e {

namespace {

// Counts transcript bytes before escaping, so the printed text can be longer.
constexpr std::size_t kTranscriptShown = 4000;

// The lines as a printf format inside single quotes of the shell.
std::string quotedFormatOf(const std::vector<std::string>& lines) {
  std::string format;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Only between lines: a line end after the last row of a full screen would scroll the first
    // one away.
    if (i > 0) format += "\\r\\n";
    for (const char character : lines[i]) {
      switch (character) {
        case '%':
          format += "%%";
          break;
        case '\\':
          format += "\\\\";
          break;
        case '\'':
          // Ends the quoted text, adds an escaped quote and opens it again: it's becomes it'\''s.
          format += "'\\''";
          break;
        default:
          format += character;
      }
    }
  }
  // The cursor is left mid-screen, where the program's first line must not begin.
  return format + "\\033[12;30H";
}

std::vector<std::string> commandLineOf(const RunSetup& setup) {
  std::vector<std::string> argv;
  if (!setup.screenBefore.empty()) {
    // The shell paints the screen and then becomes the program, so the exit status is its own.
    argv = {"/bin/sh", "-c",
            "printf '" + quotedFormatOf(setup.screenBefore) + "' >/dev/tty && exec \"$0\" \"$@\""};
  }
  // After `sh -c` and its script, the next word becomes $0 and the rest "$@", so the program and
  // its arguments reach exec unsplit, blanks included. With no screen to paint, this word is the
  // command itself.
  argv.emplace_back(setup.program.empty() ? std::string(CDMARK_BINARY) : setup.program.string());
  argv.insert(argv.end(), setup.arguments.begin(), setup.arguments.end());
  return argv;
}

void appendVisibly(std::string& out, char character) {
  // Without the cast, bytes from 0x80 up would be negative where char is signed and would be
  // escaped as control bytes; this way UTF-8 passes unchanged.
  const auto byte = static_cast<unsigned char>(character);
  if (byte == 0x1B) {
    out += "\\e";
  } else if (byte < 0x20 || byte == 0x7F) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
    out += escaped;
  } else {
    out += character;
  }
}

}  // namespace

std::vector<std::string> staleScreen() {
  std::vector<std::string> lines;
  for (int row = 1; row <= 25; ++row) {
    std::string line = "stale row " + std::to_string(row) + " left by an earlier program ";
    // Pads or cuts to 79 characters, one short of 80 columns, so that no line wraps.
    line.resize(79, '#');
    lines.push_back(line);
  }
  return lines;
}

CdmarkRun::CdmarkRun(const RunSetup& setup) {
  // An empty configuration defines no sound device, so every tone falls back to the bell.
  const auto soundConfiguration = scratch_.path() / "alsa.conf";
  std::ofstream(soundConfiguration).flush();

  SessionOptions options;
  options.argv = commandLineOf(setup);
  options.workingDirectory = setup.workingDirectory;
  options.standardOutputFile = scratch_.path() / "stdout";
  options.standardErrorFile = scratch_.path() / "stderr";
  options.standardInputFile = setup.standardInputFile;
  options.standardInputPiped = setup.standardInputPiped;
  options.closedDescriptors = setup.closedDescriptors;
  options.fileSizeLimit = setup.fileSizeLimit;
  options.readBytesPerSecond = setup.readBytesPerSecond;
  options.userAndGroup = setup.userAndGroup;
  options.setEnvironment = setup.setEnvironment;
  // emplace keeps a value the setup has already given.
  options.setEnvironment.emplace("ALSA_CONFIG_PATH", soundConfiguration.string());
  options.removeFromEnvironment = setup.removeFromEnvironment;
  if (!setup.setEnvironment.contains("COMSPEC")) options.removeFromEnvironment.push_back("COMSPEC");
  session_ = std::make_unique<PtySession>(std::move(options));
}

FinishedRun CdmarkRun::finish() {
  FinishedRun run;
  // Must come first: the screen, modes and output files read below are final only after the exit.
  run.end = session_->waitForExit();
  for (int i = 1; i <= session_->rows(); ++i) run.rows.push_back(session_->row(i));
  run.cursor = session_->cursor();
  run.cursorVisible = session_->cursorVisible();
  run.bells = session_->bells();
  run.modeAtStart = session_->modeAtStart();
  run.modeAtEnd = session_->termiosOfTerminal();
  run.standardOutput = contentsOf(scratch_.path() / "stdout");
  run.standardError = contentsOf(scratch_.path() / "stderr");
  run.transcript = session_->transcript();
  return run;
}

FinishedRun runToEnd(const RunSetup& setup) { return CdmarkRun(setup).finish(); }

std::ostream& operator<<(std::ostream& out, const FinishedRun& run) {
  out << run.end << ", " << run.bells << " bell(s), cursor at " << run.cursor
      << (run.cursorVisible ? "" : " (hidden)") << "\n";
  for (std::size_t i = 0; i < run.rows.size(); ++i) {
    if (!run.rows[i].empty()) out << "  row " << i + 1 << ": " << run.rows[i] << "\n";
  }
  std::string shown;
  for (std::size_t i = 0; i < run.transcript.size() && i < kTranscriptShown; ++i)
    appendVisibly(shown, run.transcript[i]);
  if (run.transcript.size() > kTranscriptShown) shown += "...";
  out << "  sent: " << shown << "\n";
  if (!run.standardError.empty()) out << "  standard error: " << run.standardError;
  return out;
}

}  // namespace cdmark::e2e
