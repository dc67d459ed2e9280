/*
 * Runs PosixTerminal on the slave side of a pseudo-terminal while the test reads the master side
 * and inspects the slave's mode. The environment is set before the terminal is made, because
 * construction picks the controls from it: those terminfo gives, a common set for an unknown type,
 * or plain lines where the cursor cannot be placed. Construction also enters raw mode, and
 * destruction restores the found mode and sends the closing sequences. Tests that compare later
 * output first call readSent to drop what came before.
 */
#include "host/posix/posix_terminal.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "host_test_support.h"

namespace cdmark::host {
namespace {

using host_test::PseudoTerminal;
using host_test::ScopedEnv;
using host_test::TempDir;

// The locale is the process's: put back what the test found.
class LocaleRestorer {
 public:
  // A null locale only asks for the current one. The answer is copied because a later setlocale
  // call may overwrite the returned text.
  LocaleRestorer() : saved_(std::setlocale(LC_CTYPE, nullptr)) {}
  ~LocaleRestorer() { std::setlocale(LC_CTYPE, saved_.c_str()); }

 private:
  std::string saved_;
};

class PosixTerminalTest : public ::testing::Test {
 protected:
  // Members are built in this order and destroyed in reverse, so TERM is set before a test body
  // makes its terminal and is put back last.
  ScopedEnv term_{"TERM", "xterm"};
  LocaleRestorer locale_;
  PseudoTerminal pty_ = PseudoTerminal::open(100, 30);
};

TEST_F(PosixTerminalTest, XtermDescriptionGivesItsControls) {
  // The terminal gets a descriptor of its own, so pty_ can still report the slave's mode after the
  // terminal has closed its copy.
  PosixTerminal terminal(pty_.duplicateSlave());
  ASSERT_TRUE(terminal.available());
  const TerminalControls& controls = terminal.controls();
  EXPECT_EQ(controls.clearScreen, "\x1b[H\x1b[2J");
  EXPECT_EQ(controls.hideCursor, "\x1b[?25l");
  EXPECT_EQ(controls.showCursor, "\x1b[?12l\x1b[?25h");
  EXPECT_EQ(controls.resetAttributes, "\x1b(B\x1b[m");
  EXPECT_EQ(controls.greyOnBlack, "\x1b[37m\x1b[40m");
  // Rows and columns count from 1 here and from 0 in terminfo.
  EXPECT_EQ(controls.moveCursor(1, 1), "\x1b[1;1H");
  EXPECT_EQ(controls.moveCursor(25, 80), "\x1b[25;80H");
  EXPECT_EQ(controls.setScrollRegion(1, 24), "\x1b[1;24r");
}

TEST_F(PosixTerminalTest, SizeIsTheTerminalsAtStart) {
  PosixTerminal terminal(pty_.duplicateSlave());
  EXPECT_EQ(terminal.size().columns, 100);
  EXPECT_EQ(terminal.size().rows, 30);

  winsize later{};
  later.ws_col = 132;
  later.ws_row = 50;
  // The pseudo-terminal now reports 132 by 50, but the size read at construction has to stay.
  ioctl(pty_.master.get(), TIOCSWINSZ, &later);
  EXPECT_EQ(terminal.size().columns, 100);  // fixed for the run
}

TEST(PosixTerminalSizeTest, UnknownDimensionsAre80By25) {
  ScopedEnv term("TERM", "xterm");
  // Each dimension falls back by itself: 0 by 40 becomes 80 by 40, and 120 by 0 becomes 120 by 25.
  for (const auto& [columns, rows, wantColumns, wantRows] :
       {std::tuple{0, 0, 80, 25}, {0, 40, 80, 40}, {120, 0, 120, 25}}) {
    PseudoTerminal pty = PseudoTerminal::open(columns, rows);
    PosixTerminal terminal(pty.duplicateSlave());
    EXPECT_EQ(terminal.size().columns, wantColumns);
    EXPECT_EQ(terminal.size().rows, wantRows);
  }
}

TEST_F(PosixTerminalTest, WritesReachTheTerminalUnchanged) {
  PosixTerminal terminal(pty_.duplicateSlave());
  pty_.readSent();
  // Output post-processing is off: a line feed stays a line feed, with no carriage return.
  terminal.write("A\nB\r\n\x1b[5;5H");
  EXPECT_EQ(pty_.readSent(), "A\nB\r\n\x1b[5;5H");
}

TEST_F(PosixTerminalTest, GoneTerminalSwallowsWrites) {
  PosixTerminal terminal(pty_.duplicateSlave());
  // With the master closed, writes to the slave fail, and the second write shows that the first
  // failure left the terminal usable.
  pty_.master.reset();  // the terminal hangs up
  terminal.write("lost");
  terminal.write("lost again");
  SUCCEED();  // neither a signal nor an error ended the program
}

TEST_F(PosixTerminalTest, RawWhileItLivesAndTheFoundModeAfter) {
  const termios found = pty_.slaveMode();
  // If line editing were already off, the checks below could not tell raw mode from the found one.
  ASSERT_NE(found.c_lflag & ICANON, 0u);
  {
    PosixTerminal terminal(pty_.duplicateSlave());
    EXPECT_EQ(pty_.slaveMode().c_lflag & (ICANON | ECHO), 0u);
    // Empties the master's side, so that the last check sees just what the destructor sends.
    pty_.readSent();
  }
  const termios after = pty_.slaveMode();
  EXPECT_EQ(after.c_lflag, found.c_lflag);
  EXPECT_EQ(after.c_iflag, found.c_iflag);
  EXPECT_EQ(after.c_oflag, found.c_oflag);
  // The last thing sent gives the terminal its own rendition and its cursor back.
  EXPECT_EQ(pty_.readSent(), "\x1b(B\x1b[m\x1b[?12l\x1b[?25h");
}

TEST_F(PosixTerminalTest, HandedBackForAnotherProgramAndTakenBack) {
  PosixTerminal terminal(pty_.duplicateSlave());
  pty_.readSent();

  // Unlike the destructor this sends no attribute reset, only the cursor, and the terminal object
  // stays usable for takeBack.
  terminal.handBack();
  EXPECT_NE(pty_.slaveMode().c_lflag & ICANON, 0u);
  EXPECT_NE(pty_.slaveMode().c_lflag & ECHO, 0u);
  EXPECT_EQ(pty_.readSent(), "\x1b[?12l\x1b[?25h");  // the other program sees a cursor

  terminal.takeBack();
  EXPECT_EQ(pty_.slaveMode().c_lflag & (ICANON | ECHO), 0u);
}

// A terminal whose type says nothing of cursor addressing is still the terminal: rows are
// shown on it as lines and keys read from it, in raw mode.
struct LineTerminalCase {
  const char* label;
  std::optional<std::string> term;
};

// GoogleTest finds this by argument-dependent lookup and prints the label instead of the raw bytes
// of the struct.
void PrintTo(const LineTerminalCase& c, std::ostream* out) { *out << c.label; }

class PosixLineTerminalTest : public ::testing::TestWithParam<LineTerminalCase> {};

TEST_P(PosixLineTerminalTest, ShowsLinesAndReadsKeysInRawMode) {
  // No value means TERM is unset, which is a different case from an empty TERM; both have to lead
  // to plain lines.
  ScopedEnv term("TERM", GetParam().term);
  PseudoTerminal pty = PseudoTerminal::open();

  PosixTerminal terminal(pty.duplicateSlave());
  EXPECT_TRUE(terminal.available());
  EXPECT_FALSE(terminal.placesCursor());
  EXPECT_GE(terminal.descriptor(), 0);
  EXPECT_EQ(pty.slaveMode().c_lflag & (ICANON | ECHO), 0u);
  terminal.write("Continue [Y/N]? ");
  EXPECT_EQ(pty.readSent(), "Continue [Y/N]? ");
  // moveCursor can still be called here and gives an empty string, so a caller may send its result
  // without asking placesCursor first.
  EXPECT_EQ(terminal.controls().moveCursor(1, 1), "");
}

INSTANTIATE_TEST_SUITE_P(Terms, PosixLineTerminalTest,
                         ::testing::Values(LineTerminalCase{"unset", std::nullopt},
                                           LineTerminalCase{"empty", ""},
                                           LineTerminalCase{"dumb", "dumb"}),
                         [](const auto& info) { return std::string(info.param.label); });

// A type terminfo does not know (one of a newer terminal, over ssh) gets the controls nearly
// every terminal understands.
TEST(PosixTerminalUnknownTypeTest, GetsTheCommonControls) {
  for (const char* name : {"cdmark-unknown-terminal", "no-such-terminal-type"}) {
    SCOPED_TRACE(name);
    ScopedEnv term("TERM", name);
    PseudoTerminal pty = PseudoTerminal::open();
    PosixTerminal terminal(pty.duplicateSlave());
    ASSERT_TRUE(terminal.placesCursor());
    const TerminalControls& controls = terminal.controls();
    EXPECT_EQ(controls.clearScreen, "\x1b[H\x1b[2J");
    EXPECT_EQ(controls.hideCursor, "\x1b[?25l");
    // Shorter than what xterm's description gives, which sends ?12l as well; the attribute reset
    // likewise lacks the leading (B sequence.
    EXPECT_EQ(controls.showCursor, "\x1b[?25h");
    EXPECT_EQ(controls.resetAttributes, "\x1b[m");
    EXPECT_EQ(controls.greyOnBlack, "\x1b[37m\x1b[40m");
    EXPECT_EQ(controls.moveCursor(25, 80), "\x1b[25;80H");
    EXPECT_EQ(controls.setScrollRegion(1, 24), "\x1b[1;24r");
    EXPECT_EQ(pty.slaveMode().c_lflag & (ICANON | ECHO), 0u);
  }
}

TEST(PosixTerminalAbsentTest, WithoutATerminalNothingIsWritten) {
  ScopedEnv term("TERM", "xterm");
  PosixTerminal terminal{UniqueFd()};
  EXPECT_FALSE(terminal.available());
  EXPECT_FALSE(terminal.placesCursor());
  EXPECT_EQ(terminal.descriptor(), -1);
  terminal.write("not shown");
  EXPECT_FALSE(terminal.takeRepaintRequest());
}

TEST(PosixTerminalTerminfoTest, DescriptionWithoutCursorAddressingShowsLines) {
  TempDir dir;
  // The first entry can clear the screen but has no cup, and the second has cup but no cursor,
  // colour or scroll controls. The doubled backslashes reach tic as single ones.
  const auto source =
      dir.write("test.ti",
                "cdmark-nocup|a terminal that cannot place its cursor,\n"
                "\tcols#80, lines#24, bel=^G, clear=\\E[H\\E[2J,\n"
                "cdmark-bare|cursor addressing and nothing else,\n"
                "\tcols#80, lines#24, clear=\\E[H\\E[2J, cup=\\E[%i%p1%d;%p2%dH,\n");
  const std::string compile =
      "tic -o '" + dir.path().string() + "' '" + source.string() + "' 2>/dev/null";
  // The shell also returns a nonzero status when it finds no tic, so the test is skipped there
  // instead of failing.
  if (std::system(compile.c_str()) != 0) GTEST_SKIP() << "tic is not installed";
  // Makes terminfo look in the temporary directory, so it has to be set before either terminal is
  // made.
  ScopedEnv terminfo("TERMINFO", dir.path().string());

  {
    ScopedEnv term("TERM", "cdmark-nocup");
    PseudoTerminal pty = PseudoTerminal::open();
    PosixTerminal terminal(pty.duplicateSlave());
    EXPECT_TRUE(terminal.available());
    EXPECT_FALSE(terminal.placesCursor());
  }
  {
    ScopedEnv term("TERM", "cdmark-bare");
    PseudoTerminal pty = PseudoTerminal::open();
    PosixTerminal terminal(pty.duplicateSlave());
    ASSERT_TRUE(terminal.available());
    // The %i in cup adds one to both numbers, so row 2 and column 3 must go in as 1 and 2 to come
    // out as 2;3.
    EXPECT_EQ(terminal.controls().moveCursor(2, 3), "\x1b[2;3H");
    // What the description lacks is sent as nothing.
    EXPECT_EQ(terminal.controls().hideCursor, "");
    EXPECT_EQ(terminal.controls().showCursor, "");
    EXPECT_EQ(terminal.controls().greyOnBlack, "");
    EXPECT_EQ(terminal.controls().resetAttributes, "");
    // This control tests as false when the description has no scroll region, so callers have to
    // check it before calling it.
    EXPECT_FALSE(terminal.controls().setScrollRegion);
  }
}

TEST(PosixTerminalLocaleTest, GlyphsGoOutAsUtf8OnlyInAUtf8Locale) {
  LocaleRestorer locale;
  ScopedEnv term("TERM", "xterm");
  for (const auto& [name, utf8] : {std::pair{"C.UTF-8", true}, {"C", false}, {"POSIX", false}}) {
    SCOPED_TRACE(name);
    // LC_ALL outranks LC_CTYPE and LANG, so the result does not depend on the environment the
    // tests run in. Only the environment changes here; the terminal has to take up the locale
    // itself.
    ScopedEnv all("LC_ALL", name);
    PseudoTerminal pty = PseudoTerminal::open();
    EXPECT_EQ(PosixTerminal(pty.duplicateSlave()).controls().utf8, utf8);
  }
}

TEST(PosixTerminalLogTest, LogLinesGoToStandardError) {
  TempDir dir;
  const std::filesystem::path log = dir.path() / "stderr.txt";
  // Text still buffered would otherwise land in the log file once the descriptor is switched.
  std::fflush(stderr);
  const int savedStderr = dup(STDERR_FILENO);
  {
    host::UniqueFd logFile(::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600));
    // Standard error becomes a second descriptor for the file, which therefore stays open when
    // logFile closes at the end of the block.
    dup2(logFile.get(), STDERR_FILENO);
  }
  {
    ScopedEnv term("TERM", "dumb");
    PosixTerminal terminal{UniqueFd()};
    terminal.writeLogLine("Checking For Existing Offline CD # 5 ");
    terminal.writeLogLine("");
  }
  dup2(savedStderr, STDERR_FILENO);
  close(savedStderr);
  // An empty log line still ends in a line feed, and the trailing space of the first line is kept.
  EXPECT_EQ(host_test::readWholeFile(log), "Checking For Existing Offline CD # 5 \n\n");
}

}  // namespace
}  // namespace cdmark::host
