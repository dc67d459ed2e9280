// The built-in COPY against the real file system, in a directory of its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "e2e/scoped_temp_dir.h"
#include "fakes/fake_console_services.h"
#include "host/posix_file_system.h"
#include "process/fake_program_runner.h"
#include "process/run_command.h"
#include "console/screen_rows.h"

namespace cdmark {
namespace {

namespace fs = std::filesystem;

// Each test runs COPY in a fresh temporary directory and then reads the result from two places:
// the messages on the emulated screen and the files on the disk. SetUp makes MWORK, which holds
// the files to be copied, and clears the screen so that the first message stands on row 1.
class BuiltinCopyOnDiskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(directory.path() / "MWORK");
    console.clearScreen();
  }

  // The DOS name of a file below the test's directory.
  std::string dosName(const std::string& relative) const {
    // A host path such as /tmp/x/MWORK/FAREA.DAT becomes \tmp\x\MWORK\FAREA.DAT. COPY parts its
    // names at spaces, so the temporary directory's path must hold none.
    std::string name = (directory.path() / relative).string();
    for (char& c : name) {
      if (c == '/') c = '\\';
    }
    return name;
  }
  void write(const std::string& relative, const std::string& bytes) const {
    std::ofstream(directory.path() / relative, std::ios::binary) << bytes;
  }
  std::string contents(const std::string& relative) const {
    return e2e::contentsOf(directory.path() / relative);
  }
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory.path() / "MWORK")) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  void copy(const std::string& from, const std::string& to) {
    // Without an interpreter (std::nullopt) runCommand carries out COPY itself, so the runner is
    // there just to fill its place.
    CommandServices services{console, runner, files, std::nullopt};
    runCommand("COPY " + dosName(from) + " " + dosName(to), services);
  }
  std::string row(int number) const { return testing::rowText(console.screen(), number); }

  e2e::ScopedTempDir directory;
  fakes::FakeConsoleServices fakes;
  Console console{fakes.services()};
  testing::FakeProgramRunner runner;
  host::PosixFileSystem files;
};

TEST_F(BuiltinCopyOnDiskTest, CopiesEveryByteUnderTheUpperCaseName) {
  std::string bytes;
  // 13 is odd, so i * 13 % 256 runs through all 256 byte values before it repeats, and line ends
  // and zero bytes are in the data too.
  for (int i = 0; i < 200000; ++i) bytes.push_back(static_cast<char>(i * 13 % 256));
  write("MWORK/farea.dat", bytes);
  copy("MWORK/FAREA.DAT", "MWORK/FAREA.002");
  EXPECT_EQ(row(1), "        1 file(s) copied.");
  EXPECT_EQ(contents("MWORK/FAREA.002"), bytes);
  // Capitals sort before small letters, so the new FAREA.002 comes ahead of farea.dat, which keeps
  // its own spelling.
  EXPECT_EQ(entries(), (std::vector<std::string>{"FAREA.002", "farea.dat"}));
}

TEST_F(BuiltinCopyOnDiskTest, ReplacesAnOlderBackupAndLeavesNoTemporary) {
  write("MWORK/FAREA.DAT", "new records");
  write("MWORK/FAREA.002", "an older and much longer backup");
  copy("MWORK/FAREA.DAT", "MWORK/FAREA.002");
  EXPECT_EQ(contents("MWORK/FAREA.002"), "new records");
  // A temporary left in MWORK would show up here as a third name.
  EXPECT_EQ(entries(), (std::vector<std::string>{"FAREA.002", "FAREA.DAT"}));
}

TEST_F(BuiltinCopyOnDiskTest, AMissingSourceLeavesNothingBehind) {
  copy("MWORK/FAREA.DAT", "MWORK/FAREA.002");
  EXPECT_EQ(row(1), "File not found - " + upperCase(dosName("MWORK/FAREA.DAT")));
  EXPECT_EQ(row(2), "        0 file(s) copied.");
  EXPECT_TRUE(entries().empty());
}

TEST_F(BuiltinCopyOnDiskTest, AMissingTargetDirectoryIsReported) {
  write("MWORK/FAREA.DAT", "records");
  copy("MWORK/FAREA.DAT", "NOWHERE/FAREA.002");
  EXPECT_EQ(row(1), "Path not found");
  EXPECT_EQ(row(2), "        0 file(s) copied.");
  EXPECT_EQ(entries(), std::vector<std::string>{"FAREA.DAT"});
}

}  // namespace
}  // namespace cdmark
