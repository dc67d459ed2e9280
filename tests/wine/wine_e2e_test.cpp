// The Windows build, cdmark.exe, run under wine in a pseudo-terminal and read back with
// libvterm: wine's console shows the program's cells on the pty, and keys typed on it arrive
// as console key events. Skipped when the Windows build or wine is not there (the Linux build
// alone); CI builds the Windows preset first.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e/board_files.h"
#include "e2e/pty_session.h"
#include "e2e/scoped_temp_dir.h"

namespace cdmark::e2e {
namespace {

namespace fs = std::filesystem;

const fs::path kWindowsBuild = CDMARK_WINDOWS_BUILD_DIR;
const fs::path kWine = "/usr/bin/wine";

// Under wine, Z: is the root of the Unix file system. The runs themselves name the board
// relative to their working directory, so the COPY command stays within its 124 characters.
std::string windowsPath(const fs::path& unixPath) {
  std::string path = "Z:" + fs::absolute(unixPath).string();
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

class WineRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kWindowsBuild / "cdmark.exe") || !fs::exists(kWine)) {
      GTEST_SKIP() << "no Windows build in " << kWindowsBuild << " or no wine";
    }
  }

  // Starts cdmark.exe with `arguments`; without a ComSpec of the test's own, wine's cmd.exe
  // copies the database.
  std::unique_ptr<PtySession> start(const std::vector<std::string>& arguments,
                                    std::map<std::string, std::string> environment = {}) {
    SessionOptions options;
    options.argv = {kWine.string(), (kWindowsBuild / "cdmark.exe").string()};
    options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
    environment.emplace("WINEDEBUG", "-all");
    // wine's sound driver finds no device: tones fall back to Beep(), and ALSA keeps quiet.
    environment.emplace("ALSA_CONFIG_PATH", (temp.path() / "no-alsa.conf").string());
    options.setEnvironment = environment;
    options.standardErrorFile = temp.path() / "stderr.txt";
    options.workingDirectory = temp.path();
    return std::make_unique<PtySession>(options);
  }

  ScopedTempDir temp;
  Board board{temp.path() / "BOARD"};
};

TEST_F(WineRunTest, AWholeRunWithTheWarningAndTheAnswerTyped) {
  std::vector<AreaBytes> areas = mixedAreas(12, 7, 12);
  areas.push_back(areaBytes(13, kFlagBit1 | kOfflineFlag, 7));
  board.lay(areas);
  const auto run = start({"BOARD", "7"});
  ASSERT_TRUE(run->waitForText("Continue [Y/N]?")) << run->screenText();
  EXPECT_NE(run->screenText().find("Offline CD # 7 Already Exists!"), std::string::npos);
  run->send("y\r");
  EXPECT_EQ(run->waitForExit(), ProcessEnd::exitedWith(0)) << run->screenText();
  EXPECT_NE(run->screenText().find("Processing File Area # 13"), std::string::npos)
      << run->screenText();
  EXPECT_EQ(differencesBetween(board.areas(), afterMarking(areas, 7)), std::vector<std::string>{});
  EXPECT_EQ(differencesBetween(board.backupAreas(), areas), std::vector<std::string>{});
  EXPECT_EQ(board.filesInMwork(), (std::vector<std::string>{"FAREA.002", "FAREA.DAT"}));
}

TEST_F(WineRunTest, ADeclinedAnswerChangesNothing) {
  std::vector<AreaBytes> areas = mixedAreas(4, 7, 3);
  areas.push_back(areaBytes(5, kFlagBit1 | kOfflineFlag, 7));
  board.lay(areas);
  const auto run = start({"BOARD", "7"});
  ASSERT_TRUE(run->waitForText("Continue [Y/N]?")) << run->screenText();
  run->send("n\r");
  EXPECT_EQ(run->waitForExit().kind, ProcessEnd::Kind::exited) << run->screenText();
  EXPECT_EQ(differencesBetween(board.areas(), areas), std::vector<std::string>{});
  EXPECT_FALSE(board.hasBackup());
}

// "Z:BOARD" is BOARD in the current directory of drive Z:, the run's working directory.
TEST_F(WineRunTest, ARunWithoutTheWarningOnADriveLetterBaseAsksNothing) {
  const std::vector<AreaBytes> areas = mixedAreas(6, 9, 5);
  board.lay(areas);
  const auto run = start({"Z:BOARD", "9"});
  EXPECT_EQ(run->waitForExit(), ProcessEnd::exitedWith(0)) << run->screenText();
  EXPECT_EQ(run->screenText().find("Continue"), std::string::npos) << run->screenText();
  EXPECT_EQ(differencesBetween(board.areas(), afterMarking(areas, 9)), std::vector<std::string>{});
}

TEST_F(WineRunTest, AMissingBoardEndsWithTheFailureReportAndItsCode) {
  const auto run = start({windowsPath(temp.path() / "NONE"), "9"});
  const ProcessEnd end = run->waitForExit();
  EXPECT_EQ(end.kind, ProcessEnd::Kind::exited);
  EXPECT_NE(end.value, 0);
  EXPECT_NE(run->screenText().find("Error " + std::to_string(end.value)), std::string::npos)
      << run->screenText();
}

}  // namespace
}  // namespace cdmark::e2e
