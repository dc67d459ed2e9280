// The interpreter's command line as CreateProcessW gets it, and a real child run and waited for.

#include "host/windows/windows_program_runner.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "failure/dos_errors.h"
#include "support/scoped_temp_dir.h"

namespace cdmark::host {
namespace {

// Checks the text of the command line first, without starting anything, and then starts real
// programs to see that the text, the exit code and a failed start come through. The program's name
// goes in quotes, and the arguments after it are joined by spaces without quotes or escapes, even
// where a path has a space in it.
TEST(WindowsCommandLineTest, TheProgramInQuotesThenSlashCAndTheCommandAsItIs) {
  EXPECT_EQ(
      windowsCommandLine("C:\\WINDOWS\\system32\\cmd.exe",
                         {"C:\\WINDOWS\\system32\\cmd.exe", "/C",
                          "COPY D:\\BOARD 12\\MWORK\\FAREA.DAT D:\\BOARD 12\\MWORK\\FAREA.002"}),
      L"\"C:\\WINDOWS\\system32\\cmd.exe\" /C "
      L"COPY D:\\BOARD 12\\MWORK\\FAREA.DAT D:\\BOARD 12\\MWORK\\FAREA.002");
}

TEST(WindowsCommandLineTest, AnEmptyCommandStartsTheInterpreterAlone) {
  EXPECT_EQ(windowsCommandLine("C:\\CMD.EXE", {"C:\\CMD.EXE"}), L"\"C:\\CMD.EXE\"");
}

// Bytes 0x82 and 0xB0 must arrive as the characters code page 437 gives them, not those of the
// system's own code page.
TEST(WindowsCommandLineTest, TheCommandsBytesAreCodePage437) {
  EXPECT_EQ(windowsCommandLine("C:\\CMD.EXE", {"C:\\CMD.EXE", "/C", "COPY \x82\xB0"}),
            L"\"C:\\CMD.EXE\" /C COPY \u00E9\u2591");
}

TEST(WindowsProgramRunnerTest, WaitsForTheChildAndGivesItsExitCode) {
  WindowsProgramRunner runner;
  const std::string cmd = "C:\\windows\\system32\\cmd.exe";
  // A child's exit code other than 0 is a result, not an error of the run.
  const HostResult<int> ran = runner.runAndWait(cmd, {cmd, "/C", "exit 7"});
  ASSERT_TRUE(ran.ok());
  EXPECT_EQ(ran.value(), 7);
}

TEST(WindowsProgramRunnerTest, AMissingProgramIsFileNotFound) {
  WindowsProgramRunner runner;
  const std::string missing = "C:\\windows\\NONE.EXE";
  const HostResult<int> ran = runner.runAndWait(missing, {missing});
  ASSERT_FALSE(ran.ok());
  EXPECT_EQ(ran.error().code, dos_error::fileNotFound);
}

// The path of a file on the build machine as the program under wine sees it (Z: is /).
std::string underWine(std::string path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  // The slashes are turned first, so "/tmp/x" is "\tmp\x" here and becomes "Z:\tmp\x"; a path with
  // a drive letter gets no prefix.
  return path.starts_with("\\") ? "Z:" + path : path;
}

TEST(WindowsProgramRunnerTest, TheInterpreterReceivesTheOneCommandLine) {
  const std::string interpreter = underWine(CDMARK_RECORD_COMMAND_LINE);
  const ScopedTempDir temp;
  const std::filesystem::path log = temp.path() / "command-line.txt";
  // Set before the run, because the child gets its copy of the environment when it starts.
  SetEnvironmentVariableW(L"CDMARK_COMMAND_LINE_LOG", log.wstring().c_str());
  WindowsProgramRunner runner;
  const HostResult<int> ran = runner.runAndWait(
      interpreter,
      {interpreter, "/C", "COPY D:\\BOARD\\MWORK\\FAREA.DAT D:\\BOARD\\MWORK\\FAREA.002"});
  // Removed before the assertions, so a failed one does not leave it set for later tests.
  SetEnvironmentVariableW(L"CDMARK_COMMAND_LINE_LOG", nullptr);
  ASSERT_TRUE(ran.ok());
  EXPECT_EQ(ran.value(), 0);
  EXPECT_EQ(
      contentsOf(log),
      "\"" + interpreter + "\" /C COPY D:\\BOARD\\MWORK\\FAREA.DAT D:\\BOARD\\MWORK\\FAREA.002");
}

}  // namespace
}  // namespace cdmark::host
