/*
 * Checks runCommand in its two forms, with a fake runner, file system and terminal in place of the
 * host's. With an interpreter given, the command goes to that program, shortened if need be, and
 * the terminal is handed over before the run and taken back after it. Without one, the command is
 * carried out in-process, where COPY is known, and the answer is printed on the screen. In both
 * forms the cursor ends up where it stood before the command, so tests print a line first and then
 * look at row 2.
 */
#include "process/run_command.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/screen_model.h"
#include "fakes/fake_console_services.h"
#include "fakes/fake_file_system.h"
#include "fakes/fake_program_runner.h"
#include "support/raised_failure.h"
#include "support/screen_rows.h"

namespace cdmark {
namespace {

using testing::FakeProgramRunner;
using testing::raisedFailure;
using testing::rowText;

class RunCommandTest : public ::testing::Test {
 protected:
  // The services refer to the objects of the test, so what a command did can be read from runner,
  // files and console afterwards. Passing std::nullopt selects the built-in commands.
  CommandServices withInterpreter(std::optional<std::string> comspec) {
    return {console, runner, files, std::move(comspec), {}};
  }

  // The program's own output before the command: one line, the cursor at the start of row 2.
  void printLineBefore() {
    console.clearScreen();
    console.printText("Backing up FAREA.DAT to FAREA.002...please wait...");
    console.endLine();
  }

  fakes::FakeConsoleServices fakes;
  Console console{fakes.services()};
  FakeProgramRunner runner;
  fakes::FakeFileSystem files;
};

TEST_F(RunCommandTest, StartsTheInterpreterWithSlashCAndTheCommand) {
  CommandServices services = withInterpreter("/bin/sh");
  runCommand("COPY D:\\BOARD\\MWORK\\FAREA.DAT D:\\BOARD\\MWORK\\FAREA.002", services);
  ASSERT_EQ(runner.runs.size(), 1u);
  EXPECT_EQ(runner.runs[0].program, "/bin/sh");
  // The first argument repeats the program's path, as argv[0] does; the command stays one
  // argument, spaces and all.
  EXPECT_EQ(runner.runs[0].arguments,
            (std::vector<std::string>{
                "/bin/sh", "/C", "COPY D:\\BOARD\\MWORK\\FAREA.DAT D:\\BOARD\\MWORK\\FAREA.002"}));
}

TEST_F(RunCommandTest, GivesTheInterpreterAtMost124Characters) {
  struct Case {
    std::size_t length;
    std::size_t passed;
  };
  // The lengths lie on both sides of the limit: 125 loses its last character, while 124 and 123
  // pass whole.
  for (const Case c : {Case{150, 124}, Case{125, 124}, Case{124, 124}, Case{123, 123}}) {
    std::string command;
    // The letters run from A to Z and round again, so a cut at the wrong end or a character lost
    // in the middle would show in the comparison.
    for (std::size_t i = 0; i < c.length; ++i) command.push_back(static_cast<char>('A' + i % 26));
    FakeProgramRunner fresh;
    CommandServices services{console, fresh, files, "/bin/sh", {}};
    runCommand(command, services);
    ASSERT_EQ(fresh.runs.size(), 1u);
    ASSERT_EQ(fresh.runs[0].arguments.size(), 3u);
    EXPECT_EQ(fresh.runs[0].arguments[2], command.substr(0, c.passed)) << c.length;
  }
}

TEST_F(RunCommandTest, AnEmptyCommandStartsTheInterpreterWithoutArguments) {
  CommandServices services = withInterpreter("/bin/sh");
  runCommand("", services);
  ASSERT_EQ(runner.runs.size(), 1u);
  // Neither /C nor an empty string follows the program's name.
  EXPECT_EQ(runner.runs[0].arguments, std::vector<std::string>{"/bin/sh"});
}

TEST_F(RunCommandTest, HandsTheTerminalOverForTheCommandAndTakesItBack) {
  printLineBefore();
  // -1 is no possible count, so the checks below fail if the callback does not run.
  int handBacksWhileRunning = -1;
  int takeBacksWhileRunning = -1;
  std::string writtenBeforeRunning;
  runner.whileRunning = [&] {
    handBacksWhileRunning = fakes.terminal.handBacks;
    takeBacksWhileRunning = fakes.terminal.takeBacks;
    writtenBeforeRunning = fakes.terminal.allWritten();
  };
  CommandServices services = withInterpreter("/bin/sh");
  runCommand("COPY A B", services);
  EXPECT_EQ(handBacksWhileRunning, 1);
  EXPECT_EQ(takeBacksWhileRunning, 0);
  EXPECT_EQ(fakes.terminal.takeBacks, 1);
  // The interpreter's output begins where the program's own stands, with the cursor showing.
  const std::size_t lastShow = writtenBeforeRunning.rfind("<show>");
  const std::size_t lastHide = writtenBeforeRunning.rfind("<hide>");
  ASSERT_NE(lastShow, std::string::npos);
  // rfind gives npos when the cursor was not hidden, and npos is the largest value, so that case
  // needs a test of its own.
  EXPECT_TRUE(lastHide == std::string::npos || lastHide < lastShow);
  EXPECT_NE(writtenBeforeRunning.rfind("<2;1>"), std::string::npos);
}

TEST_F(RunCommandTest, TheProgramGoesOnFromWhereItsOutputStood) {
  printLineBefore();
  CommandServices services = withInterpreter("/bin/sh");
  runCommand("COPY A B", services);
  const OutputPosition after = console.outputPosition();
  EXPECT_EQ(after.column, 1);
  EXPECT_EQ(after.row, 2);
  EXPECT_FALSE(after.wrapPending);
}

TEST_F(RunCommandTest, TheInterpretersExitStatusGoesUnread) {
  // A number as the answer means that the interpreter ran and ended with it; a DosError, as in the
  // next test, means that it did not start.
  runner.answer = 1;
  CommandServices services = withInterpreter("/bin/sh");
  EXPECT_FALSE(raisedFailure([&] { runCommand("COPY NOTHERE.DAT X", services); }));
}

TEST_F(RunCommandTest, AnInterpreterThatCannotStartFailsTheRun) {
  struct Case {
    int dosError;
    FailureCode failure;
  };
  for (const Case c : {Case{2, FailureCode::fileNotFound}, Case{8, FailureCode::notEnoughMemory},
                       Case{5, FailureCode::pathFileAccessFault}}) {
    printLineBefore();
    // The fake terminal counts on through the loop, so each case is measured against the count
    // before it.
    const int takeBacksBefore = fakes.terminal.takeBacks;
    runner.answer = host::DosError{c.dosError};
    CommandServices services = withInterpreter("/no/such/interpreter");
    const std::optional<Failure> failure = raisedFailure([&] { runCommand("COPY A B", services); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->code, c.failure);
    EXPECT_EQ(failure->location, FailureLocation::commandStart);
    // The terminal has to come back even when the start fails, since the failure's report still
    // has to reach the screen.
    EXPECT_EQ(fakes.terminal.takeBacks, takeBacksBefore + 1) << "terminal taken back first";
    EXPECT_EQ(console.outputPosition().row, 2);
  }
}

// --- without COMSPEC: the program's own interpreter ------------------------------------------

class BuiltinCommandTest : public RunCommandTest {
 protected:
  // The source file is left out here: tests that need it add it, and its absence is a case too.
  // The line printed first is why answers are looked for from row 2 on.
  void SetUp() override {
    files.addDirectory("D:\\BOARD\\MWORK");
    printLineBefore();
  }
  void run(const Text& command) {
    CommandServices services = withInterpreter(std::nullopt);
    runCommand(command, services);
  }
  std::string row(int number) const { return rowText(console.screen(), number); }

  static constexpr const char* kSource = "D:\\BOARD\\MWORK\\FAREA.DAT";
  static constexpr const char* kTarget = "D:\\BOARD\\MWORK\\FAREA.002";
  const std::string kBackup = std::string("COPY ") + kSource + " " + kTarget;
};

TEST_F(BuiltinCommandTest, CopiesTheFileAndSaysSo) {
  // The length of 10 has to be given: a C string would end at the leading zero byte and the file
  // would be empty.
  files.setFile(kSource, std::string("\x00\x01records\xFF", 10));
  run(kBackup);
  EXPECT_EQ(files.fileBytes(kTarget), files.fileBytes(kSource));
  EXPECT_EQ(row(2), "        1 file(s) copied.");
  EXPECT_EQ(row(3), "");
  EXPECT_TRUE(runner.runs.empty());
  EXPECT_EQ(fakes.terminal.handBacks, 0) << "an in-process command keeps the terminal";
  EXPECT_EQ(files.openHandleCount(), 0u);
}

TEST_F(BuiltinCommandTest, TheProgramsNextOutputGoesOverWhatTheCommandPrinted) {
  files.setFile(kSource, "data");
  run(kBackup);
  const OutputPosition after = console.outputPosition();
  EXPECT_EQ(after.column, 1);
  EXPECT_EQ(after.row, 2);
  console.printText("Processing File Area #");
  // The command's line has 25 characters and the new text 22, so the last three, "ed.", stay
  // visible: the cursor went back, but nothing was erased.
  EXPECT_EQ(row(2), "Processing File Area #ed.");
}

TEST_F(BuiltinCommandTest, ReplacesAnOlderTargetWhole) {
  files.setFile(kSource, "new");
  files.setFile(kTarget, "a much longer older backup");
  run(kBackup);
  EXPECT_EQ(files.fileBytes(kTarget), files.fileBytes(kSource));
}

TEST_F(BuiltinCommandTest, CopiesAFileLargerThanOneChunk) {
  // 196731 bytes: three blocks of 64 KiB and 123 more.
  std::vector<std::uint8_t> bytes(3 * 65536 + 123);
  // i * 7 alone repeats after 256 bytes and would make all 64 KiB blocks alike; i / 251 shifts the
  // pattern, so swapped or repeated blocks are noticed.
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  files.setFile(kSource, bytes);
  run(kBackup);
  EXPECT_EQ(files.fileBytes(kTarget), bytes);
  EXPECT_EQ(row(2), "        1 file(s) copied.");
}

TEST_F(BuiltinCommandTest, CopiesAnEmptyFile) {
  files.setFile(kSource, "");
  run(kBackup);
  EXPECT_TRUE(files.hasFile(kTarget));
  EXPECT_TRUE(files.fileBytes(kTarget).empty());
}

TEST_F(BuiltinCommandTest, KnowsCopyInAnyCaseWithAnySpaces) {
  files.setFile(kSource, "data");
  run(std::string("  cOpY  ") + kSource + "   " + kTarget + "  ");
  EXPECT_EQ(files.fileBytes(kTarget), files.fileBytes(kSource));
  EXPECT_EQ(row(2), "        1 file(s) copied.");
}

// A base path may hold a tab, never a space: the copy command's names are parted by spaces alone,
// so each name comes out as it was built, its tab included.
TEST_F(BuiltinCommandTest, ATabIsPartOfAName) {
  const std::string directory = "D:\\B\tX\\MWORK";
  files.addDirectory("D:\\B\tX");
  files.addDirectory(directory);
  files.setFile(directory + "\\FAREA.DAT", "data");
  run("COPY " + directory + "\\FAREA.DAT " + directory + "\\FAREA.002");
  EXPECT_EQ(files.fileBytes(directory + "\\FAREA.002"), files.fileBytes(directory + "\\FAREA.DAT"));
  EXPECT_EQ(row(2), "        1 file(s) copied.");
}

TEST_F(BuiltinCommandTest, AWordStartingWithATabIsNoCopy) {
  files.setFile(kSource, "data");
  // Spaces alone end a word, so the first word here is COPY, the tab and the source name together.
  run(std::string("COPY\t") + kSource + " " + kTarget);
  EXPECT_EQ(row(2), "Bad command or file name");
  EXPECT_FALSE(files.hasFile(kTarget));
}

TEST_F(BuiltinCommandTest, TakesTheCommandWholeWithoutTheCut) {
  // The directory has 123 characters, each name 133 and the command 272. Cut at 124, as for an
  // interpreter, it would lose the end of the first name and the whole second one.
  const std::string directory = "D:\\" + std::string(120, 'L');
  files.addDirectory(directory);
  files.setFile(directory + "\\FAREA.DAT", "data");
  run("COPY " + directory + "\\FAREA.DAT " + directory + "\\FAREA.002");
  EXPECT_EQ(files.fileBytes(directory + "\\FAREA.002"), files.fileBytes(directory + "\\FAREA.DAT"));
  EXPECT_EQ(row(2), "        1 file(s) copied.");
}

TEST_F(BuiltinCommandTest, AMissingSourceIsNamedAndNothingIsCopied) {
  run("COPY d:\\board\\mwork\\farea.dat d:\\board\\mwork\\farea.002");
  EXPECT_EQ(row(2), "File not found - D:\\BOARD\\MWORK\\FAREA.DAT");
  EXPECT_EQ(row(3), "        0 file(s) copied.");
  EXPECT_FALSE(files.hasFile(kTarget));
  EXPECT_EQ(console.outputPosition().row, 2);
}

TEST_F(BuiltinCommandTest, AFileIsNotCopiedOntoItself) {
  files.setFile(kSource, "data");
  // Small letters, forward slashes and a doubled slash still name the same file.
  run(std::string("COPY ") + kSource + " d:/board//mwork/farea.dat");
  EXPECT_EQ(row(2), "File cannot be copied onto itself");
  EXPECT_EQ(row(3), "        0 file(s) copied.");
  EXPECT_EQ(files.fileBytes(kSource), std::vector<std::uint8_t>({'d', 'a', 't', 'a'}));
  // The names are compared first, so nothing has been opened when the copy is refused.
  EXPECT_EQ(files.callCount(fakes::FileCall::open), 0);
}

// Whatever goes wrong, the old target stays as it was, no temporary is left and no file open.
TEST_F(BuiltinCommandTest, ACopyThatGoesWrongSaysWhyAndLeavesTheTargetAlone) {
  struct Case {
    const char* name;
    // Each fault is planted in a fresh file system just before the copy. The numbers given to
    // failCall are which call of that kind fails and the DOS error it gives.
    std::function<void(fakes::FakeFileSystem&)> fault;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"source locked",
       [](fakes::FakeFileSystem& f) { f.refuseOpen(host::OpenAccess::readOnly, 32); },
       "Sharing violation"},
      {"source unreadable",
       [](fakes::FakeFileSystem& f) { f.failCall(fakes::FileCall::readAt, 2, 30); },
       "General failure"},
      {"no temporary",
       [](fakes::FakeFileSystem& f) { f.failCall(fakes::FileCall::createTemporaryBeside, 1, 5); },
       "Access denied"},
      {"write refused",
       [](fakes::FakeFileSystem& f) { f.failCall(fakes::FileCall::writeAt, 1, 19); },
       "Write protect error"},
      {"disk full", [](fakes::FakeFileSystem& f) { f.limitFreeSpace(70000); },
       "Insufficient disk space"},
      {"short write", [](fakes::FakeFileSystem& f) { f.shortWrite(1, 0); },
       "Insufficient disk space"},
      {"commit refused",
       [](fakes::FakeFileSystem& f) { f.failCall(fakes::FileCall::commitTemporary, 1, 5); },
       "Access denied"},
      // The first close is of the old target, opened to see that it is not the source.
      {"source close refused",
       [](fakes::FakeFileSystem& f) { f.failCall(fakes::FileCall::close, 2, 6); },
       "General failure"},
  };
  // 100000 bytes do not fit into the 70000 left in the disk full case.
  const std::vector<std::uint8_t> source(100000, 0x5A);
  for (const Case& c : cases) {
    fakes::FakeFileSystem fresh;
    fresh.addDirectory("D:\\BOARD\\MWORK");
    fresh.setFile(kSource, source);
    fresh.setFile(kTarget, "old backup");
    c.fault(fresh);
    printLineBefore();
    CommandServices services{console, runner, fresh, std::nullopt, {}};
    // A failed COPY is told on the screen and raises no failure, so the program goes on, unlike
    // after an interpreter that cannot be started.
    EXPECT_FALSE(raisedFailure([&] { runCommand(kBackup, services); })) << c.name;
    EXPECT_EQ(row(2), c.reason) << c.name;
    EXPECT_EQ(row(3), "        0 file(s) copied.") << c.name;
    EXPECT_EQ(fresh.fileBytes(kTarget),
              std::vector<std::uint8_t>({'o', 'l', 'd', ' ', 'b', 'a', 'c', 'k', 'u', 'p'}))
        << c.name;
    // The full list is compared, so a temporary left under whatever name fails the test. FAREA.002
    // stands first because 0 sorts before D.
    EXPECT_EQ(fresh.fileNames(),
              (std::vector<std::string>{fakes::FakeFileSystem::normalise(kTarget),
                                        fakes::FakeFileSystem::normalise(kSource)}))
        << c.name;
    EXPECT_EQ(fresh.openHandleCount(), 0u) << c.name;
  }
}

TEST_F(BuiltinCommandTest, AnswersOtherCommandsAsDosDoes) {
  struct Case {
    const char* command;
    const char* answer;
  };
  for (const Case c :
       {Case{"DIR", "Bad command or file name"}, Case{"COPYA B C", "Bad command or file name"},
        Case{"XCOPY A B", "Bad command or file name"}, Case{"COPY", "Required parameter missing"},
        Case{"COPY A", "Required parameter missing"}, Case{"COPY A B C", "Too many parameters"}}) {
    printLineBefore();
    run(c.command);
    EXPECT_EQ(row(2), c.answer) << c.command;
    EXPECT_EQ(row(3), "") << c.command;
    EXPECT_EQ(console.outputPosition().row, 2) << c.command;
  }
  // Unknown commands and wrong parameter counts are turned away before a file is opened.
  EXPECT_EQ(files.callCount(fakes::FileCall::open), 0);
}

TEST_F(BuiltinCommandTest, AnEmptyCommandPrintsNothing) {
  // Spaces alone count as an empty command. With an interpreter an empty command starts it; here
  // there is nothing to do.
  run("   ");
  EXPECT_EQ(row(2), "");
  EXPECT_EQ(console.outputPosition().row, 2);
}

}  // namespace
}  // namespace cdmark
