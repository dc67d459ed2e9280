// The harness checked against the shell, so that a failing end-to-end run points at the
// program and not at the harness.

#include "e2e/pty_session.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <utility>
#include <vector>

#include "e2e/cp437_glyphs.h"
#include "support/scoped_temp_dir.h"

namespace cdmark::e2e {
namespace {

// Leaves every option but argv at its default, so sessions have 80 columns and 25 rows unless a
// test changes them.
SessionOptions program(std::vector<std::string> argv) {
  SessionOptions options;
  options.argv = std::move(argv);
  return options;
}

SessionOptions shell(const std::string& script) { return program({"/bin/sh", "-c", script}); }

TEST(PtySessionTest, RowsAreTrimmedTextAndTheCursorFollowsTheOutput) {
  PtySession session(shell(R"(printf 'first\r\nsecond  \r\n\r\n   fourth')"));
  ASSERT_EQ(session.waitForExit(), ProcessEnd::exitedWith(0));

  EXPECT_EQ(session.row(1), "first");
  EXPECT_EQ(session.row(2), "second");
  EXPECT_EQ(session.row(3), "");
  EXPECT_EQ(session.row(4), "   fourth");
  EXPECT_EQ(session.row(25), "");
  // Three blanks and six letters fill columns 1 to 9 of row 4, which leaves the cursor at column
  // 10.
  EXPECT_EQ(session.cursor(), (CursorPosition{4, 10}));
  // The blank third row stays because text follows it; rows 5 to 25 are dropped.
  EXPECT_EQ(session.screenText(), "first\nsecond\n\n   fourth");
  EXPECT_EQ(session.bells(), 0);
}

TEST(PtySessionTest, CursorAddressingIsOneBased) {
  PtySession session(shell(R"(printf '\033[5;12Hx\033[25;80H')"));
  ASSERT_EQ(session.waitForExit(), ProcessEnd::exitedWith(0));

  // The x lands in column 12, behind 11 blanks that row() fills in for cells never written.
  EXPECT_EQ(session.row(5), std::string(11, ' ') + "x");
  EXPECT_EQ(session.cursor(), (CursorPosition{25, 80}));
}

TEST(PtySessionTest, BellsAreCountedAndNotShown) {
  PtySession session(shell(R"(printf 'a\007\007b\007')"));
  ASSERT_EQ(session.waitForExit(), ProcessEnd::exitedWith(0));

  EXPECT_EQ(session.bells(), 3);
  EXPECT_EQ(session.row(1), "ab");
}

TEST(PtySessionTest, CursorVisibilityFollowsTheTerminalControls) {
  PtySession hidden(shell(R"(printf '\033[?25l')"));
  // The second session hides the cursor first, so a true result must come from the later show and
  // not from the initial value.
  PtySession shown(shell(R"(printf '\033[?25l\033[?25h')"));
  ASSERT_EQ(hidden.waitForExit(), ProcessEnd::exitedWith(0));
  ASSERT_EQ(shown.waitForExit(), ProcessEnd::exitedWith(0));

  EXPECT_FALSE(hidden.cursorVisible());
  EXPECT_TRUE(shown.cursorVisible());
}

TEST(PtySessionTest, UnicodeOutputShowsAsItsGlyph) {
  // The octal bytes are the UTF-8 forms of U+263A and U+2302, the glyphs expected for bytes 0x01
  // and 0x7F.
  PtySession session(shell(R"(printf 'A\342\230\272\342\214\202B')"));
  ASSERT_EQ(session.waitForExit(), ProcessEnd::exitedWith(0));

  std::string expected = "A";
  expected += glyphsOf("\x01\x7F");
  expected += 'B';
  EXPECT_EQ(session.row(1), expected);
}

TEST(PtySessionTest, ReportsTheExitStatusOrTheSignal) {
  PtySession exits(shell("exit 7"));
  // $$ is the shell's own pid, so the direct child dies by the signal instead of reporting an exit
  // status.
  PtySession killed(shell("kill -TERM $$"));

  EXPECT_EQ(exits.waitForExit(), ProcessEnd::exitedWith(7));
  EXPECT_EQ(killed.waitForExit(), ProcessEnd::killedBy(SIGTERM));
}

TEST(PtySessionTest, AProgramThatCannotBeStartedExitsWith127) {
  // Construction succeeds even so: the fork works and only execve fails, in the child.
  PtySession session(program({"/nonexistent/program"}));
  EXPECT_EQ(session.waitForExit(), ProcessEnd::exitedWith(127));
}

TEST(PtySessionTest, AnUnfinishedProgramIsReportedAsStillRunning) {
  PtySession session(shell("sleep 60"));
  // A default ProcessEnd means still running. The destructor then kills the sleeping shell, so the
  // test does not last 60 seconds.
  EXPECT_EQ(session.waitForExit(std::chrono::milliseconds(50)), ProcessEnd{});
}

TEST(PtySessionTest, ThePtyHasTheRequestedSize) {
  PtySession standard(shell("stty size"));
  SessionOptions wide = shell("stty size");
  wide.columns = 100;
  wide.rows = 30;
  PtySession custom(wide);
  ASSERT_EQ(standard.waitForExit(), ProcessEnd::exitedWith(0));
  ASSERT_EQ(custom.waitForExit(), ProcessEnd::exitedWith(0));

  // stty prints rows before columns, the reverse of the order in which the options are set.
  EXPECT_EQ(standard.row(1), "25 80");
  EXPECT_EQ(custom.row(1), "30 100");
  EXPECT_EQ(custom.rows(), 30);
  EXPECT_EQ(custom.columns(), 100);
}

TEST(PtySessionTest, ThePtyIsTheControllingTerminalWhileOutputStreamsGoToFiles) {
  ScopedTempDir dir;
  // /dev/tty names the controlling terminal, so that line reaches the screen although both output
  // streams go to files.
  SessionOptions options = shell("echo on-tty >/dev/tty; echo to-stdout; echo to-stderr >&2");
  options.standardOutputFile = dir.path() / "stdout.txt";
  options.standardErrorFile = dir.path() / "stderr.txt";
  PtySession session(options);
  ASSERT_EQ(session.waitForExit(), ProcessEnd::exitedWith(0));

  EXPECT_EQ(session.screenText(), "on-tty");
  EXPECT_EQ(contentsOf(dir.path() / "stdout.txt"), "to-stdout\n");
  EXPECT_EQ(contentsOf(dir.path() / "stderr.txt"), "to-stderr\n");
}

TEST(PtySessionTest, EnvironmentHasTheDefaultsAndTheTestsChanges) {
  SessionOptions options =
      shell(R"(printf '%s|%s|%s|%s|%s' "$TERM" "$LC_ALL" "$EXTRA" "${HOME-gone}" "${LINES-none}")");
  options.setEnvironment = {{"EXTRA", "given"}, {"LINES", "99"}};
  options.removeFromEnvironment = {"HOME"};
  PtySession session(options);
  ASSERT_EQ(session.waitForExit(), ProcessEnd::exitedWith(0));

  EXPECT_EQ(session.row(1), "xterm-256color|C.UTF-8|given|gone|99");
}

TEST(PtySessionTest, RunsInTheGivenWorkingDirectory) {
  ScopedTempDir dir;
  SessionOptions options = shell("pwd -P");
  options.workingDirectory = dir.path();
  PtySession session(options);
  ASSERT_EQ(session.waitForExit(), ProcessEnd::exitedWith(0));

  // pwd -P prints the path with symbolic links resolved, so the expected path is made canonical as
  // well.
  EXPECT_EQ(session.row(1), std::filesystem::canonical(dir.path()).string());
}

TEST(PtySessionTest, SentBytesArriveAsTypedKeys) {
  PtySession session(shell(R"(read line; printf 'got:%s' "$line")"));
  // The bytes may arrive before the shell reads; the terminal keeps them. Its input settings turn
  // the carriage return into the line feed that completes the line for read.
  session.send("hello\r");
  ASSERT_EQ(session.waitForExit(), ProcessEnd::exitedWith(0));

  EXPECT_EQ(session.row(1), "hello");  // the terminal's own echo in cooked mode
  EXPECT_EQ(session.row(2), "got:hello");
}

TEST(PtySessionTest, WaitForTextSeesTextAndGivesUpWhenTheOutputHasEnded) {
  PtySession session(shell("echo ready; read line"));
  EXPECT_TRUE(session.waitForText("ready"));
  session.send("\r");
  // The return key lets the shell finish, so this wait ends with the output and does not use up
  // its whole timeout.
  EXPECT_FALSE(session.waitForText("never shown"));
}

TEST(PtySessionTest, TerminalModeShowsAChangeAndARestore) {
  PtySession leftRaw(shell("stty raw -echo"));
  // stty -g prints the settings in a form stty accepts again, so the last command undoes the raw
  // mode.
  PtySession restored(shell(R"(saved=$(stty -g); stty raw -echo; stty "$saved")"));
  ASSERT_EQ(leftRaw.waitForExit(), ProcessEnd::exitedWith(0));
  ASSERT_EQ(restored.waitForExit(), ProcessEnd::exitedWith(0));

  // Read through the master after the child has gone, so a mode left behind can still be seen.
  EXPECT_NE(leftRaw.termiosOfTerminal(), leftRaw.modeAtStart());
  EXPECT_EQ(restored.termiosOfTerminal(), restored.modeAtStart());
}

// The loop writes 208,890 bytes before the terminal adds its carriage returns.
TEST(PtySessionTest, OutputIsDrainedWhileTheTestIsNotReading) {
  // Far more than a pty buffers: the child finishes only if the harness keeps reading.
  PtySession session(shell("i=0; while [ $i -lt 20000 ]; do echo line-$i; i=$((i+1)); done"));
  ASSERT_EQ(session.waitForExit(), ProcessEnd::exitedWith(0));

  // The line feed after the last line scrolls the screen and leaves the cursor on an empty row 25,
  // so that line stands in row 24.
  EXPECT_EQ(session.row(24), "line-19999");
}

TEST(E2eGlyphsTest, ControlBytesShowAsTheirPcGlyphs) {
  // The explicit length of 7 is needed because the second byte is zero, which would end a plain C
  // string after the A.
  EXPECT_EQ(glyphsOf(std::string("A\x00\x01\x07\x0D\x1B\x7F", 7)), "A ☺•♪←⌂");
  // Each input byte stands for one glyph, while the expected text is UTF-8 with several bytes per
  // glyph.
  EXPECT_EQ(glyphsOf("\x84\x8E\xE1\xFE"), "äÄß■");
}

}  // namespace
}  // namespace cdmark::e2e
