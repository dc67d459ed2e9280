// The Windows build, cdmark.exe, run under wine in a pseudo-terminal and read back with
// libvterm: wine's console shows the program's cells on the pty, and keys typed on it arrive
// as console key events. Skipped when the Windows build or wine is not there (the Linux build
// alone); CI builds the Windows preset first.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "e2e/board_files.h"
#include "e2e/board_runs.h"
#include "e2e/pty_session.h"
#include "support/case_names.h"
#include "support/scoped_temp_dir.h"
#include "support/wav_reading.h"

namespace cdmark::e2e {
namespace {

namespace fs = std::filesystem;

const fs::path kWindowsBuild = CDMARK_WINDOWS_BUILD_DIR;
const fs::path kWine = "/usr/bin/wine";
const fs::path kCdmarkExe = kWindowsBuild / "cdmark.exe";

// Under wine, Z: is the root of the Unix file system. The runs themselves name the board
// relative to their working directory, so the COPY command stays within its 124 characters.
std::string windowsPath(const fs::path& unixPath) {
  std::string path = "Z:" + fs::absolute(unixPath).string();
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

// What every run under wine is given: wine says nothing of its own, and unless the environment
// names a prefix it uses the Windows tests' own, in the Windows build, so nothing of wine's goes
// into the home directory: wine's menu builder is off, and its sound goes through ALSA, as the
// runs set it up, never through a PulseAudio client, which would make a directory there.
std::map<std::string, std::string> wineSettings() {
  std::map<std::string, std::string> settings = {{"WINEDEBUG", "-all"}};
  if (std::getenv("WINEPREFIX") == nullptr) {
    settings.emplace("WINEPREFIX", (kWindowsBuild / "wine-prefix").string());
  }
  if (std::getenv("WINEDLLOVERRIDES") == nullptr) {
    settings.emplace("WINEDLLOVERRIDES", "winemenubuilder.exe=d;winepulse.drv=d");
  }
  return settings;
}

// wine's sound driver, opened by many runs at once (ctest -j), can keep each of them waiting
// longer than a test waits for the screen, so the tests that run under wine take turns: one
// test at a time holds this lock, across the ctest processes.
class WineTurn {
 public:
  WineTurn()
      : file_(::open((fs::temp_directory_path() / "cdmark-wine-tests.lock").c_str(),
                     O_RDWR | O_CREAT | O_CLOEXEC, 0666)) {
    if (file_ >= 0) ::flock(file_, LOCK_EX);
  }
  ~WineTurn() {
    if (file_ >= 0) ::close(file_);
  }
  WineTurn(const WineTurn&) = delete;
  WineTurn& operator=(const WineTurn&) = delete;

 private:
  int file_;
};

class WineRunE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kCdmarkExe) || !fs::exists(kWine)) {
      GTEST_SKIP() << "no Windows build in " << kWindowsBuild << " or no wine";
    }
    turn_.emplace();
  }

  // A run under wine of the Windows program `windowsProgram` with `arguments`, in the test's
  // directory, standard input the terminal unless `piped` bytes are given. wine says nothing of
  // its own, and its sound driver plays the tones into ALSA's null device, so no sound card is
  // needed and ALSA has nothing to complain of on standard error (a test that wants the tones
  // names a device of its own in `environment`).
  SessionOptions underWine(const fs::path& windowsProgram,
                           const std::vector<std::string>& arguments,
                           std::map<std::string, std::string> environment = {},
                           std::optional<std::string> piped = std::nullopt) const {
    SessionOptions options;
    options.argv = {kWine.string(), windowsProgram.string()};
    options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
    environment.merge(wineSettings());
    const fs::path silent = temp.path() / "null-alsa.conf";
    std::ofstream(silent) << "pcm.!default { type null }\n";
    environment.emplace("ALSA_CONFIG_PATH", silent.string());
    options.setEnvironment = std::move(environment);
    options.workingDirectory = temp.path();
    options.standardInputPiped = std::move(piped);
    return options;
  }

  // Starts cdmark.exe with `arguments`, its standard error to stderr.txt; without a ComSpec of
  // the test's own, wine's cmd.exe copies the database.
  std::unique_ptr<PtySession> start(const std::vector<std::string>& arguments,
                                    std::map<std::string, std::string> environment = {}) const {
    SessionOptions options = underWine(kCdmarkExe, arguments, std::move(environment));
    options.standardErrorFile = temp.path() / "stderr.txt";
    return std::make_unique<PtySession>(options);
  }

  // The same run for the Linux build (or `program`, the Linux farea), to hold the Windows one
  // against, set as every end-to-end run of the Linux build is: an ALSA configuration that
  // defines no sound device, so every tone falls back to the bell, and no COMSPEC from the
  // test's own environment.
  SessionOptions linuxRun(const std::vector<std::string>& arguments,
                          const std::string& program = CDMARK_BINARY) const {
    SessionOptions options;
    options.argv = {program};
    options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
    const fs::path soundless = temp.path() / "empty-alsa.conf";
    std::ofstream(soundless).flush();
    options.setEnvironment = {{"ALSA_CONFIG_PATH", soundless.string()}};
    options.removeFromEnvironment = {"COMSPEC"};
    options.workingDirectory = temp.path();
    return options;
  }

  // `count` areas of every kind, then one more already offline on CD 7, so a run for CD 7 warns
  // and asks.
  std::vector<AreaBytes> layBoardWithCd7InUse(int count, int seed) const {
    std::vector<AreaBytes> areas = mixedAreas(count, 7, seed);
    areas.push_back(areaBytes(count + 1, kFlagBit1 | kOfflineFlag, 7));
    board.lay(areas);
    return areas;
  }

  std::optional<WineTurn> turn_;
  ScopedTempDir temp;
  Board board{temp.path() / "BOARD"};
};

TEST_F(WineRunE2eTest, AWholeRunWithTheWarningAndTheAnswerTyped) {
  const std::vector<AreaBytes> areas = layBoardWithCd7InUse(12, 12);
  const auto run = start({"BOARD", "7"});
  ASSERT_TRUE(run->waitForText(kQuestion)) << run->screenText();
  EXPECT_NE(run->screenText().find("Offline CD # 7 Already Exists!"), std::string::npos);
  run->send("y\r");
  EXPECT_EQ(run->waitForExit(), ProcessEnd::exitedWith(0)) << run->screenText();
  EXPECT_NE(run->screenText().find("Processing File Area # 13"), std::string::npos)
      << run->screenText();
  EXPECT_EQ(differencesBetween(board.areas(), afterMarking(areas, 7)), std::vector<std::string>{});
  EXPECT_EQ(differencesBetween(board.backupAreas(), areas), std::vector<std::string>{});
  EXPECT_EQ(board.filesInMwork(), (std::vector<std::string>{"FAREA.002", "FAREA.DAT"}));
  // wine's console gives the terminal its mode back as the program found it.
  EXPECT_EQ(run->termiosOfTerminal(), run->modeAtStart());
}

TEST_F(WineRunE2eTest, ADeclinedAnswerChangesNothing) {
  const std::vector<AreaBytes> areas = layBoardWithCd7InUse(4, 3);
  const auto run = start({"BOARD", "7"});
  ASSERT_TRUE(answerQuestion(*run, "n")) << run->screenText();
  EXPECT_EQ(run->waitForExit().kind, ProcessEnd::Kind::exited) << run->screenText();
  EXPECT_EQ(differencesBetween(board.areas(), areas), std::vector<std::string>{});
  EXPECT_FALSE(board.hasBackup());
}

// "Z:BOARD" is BOARD in the current directory of drive Z:, the run's working directory.
// wine keeps the terminal's signal keys: Ctrl+C typed on the pty reaches the program as the
// console's Ctrl+C event, which the control handler takes as Ctrl+Break. The run ends as the
// Linux build's does on its Ctrl+Break (Ctrl+\\), with nothing changed.
TEST_F(WineRunE2eTest, ACtrlCAtTheQuestionBreaksTheRunOffAsCtrlBreakDoesOnLinux) {
  const std::vector<AreaBytes> areas = layBoardWithCd7InUse(3, 9);
  const auto onWindows = start({"BOARD", "7"});
  ASSERT_TRUE(onWindows->waitForText(kQuestion)) << onWindows->screenText();
  onWindows->send("\x03");
  const ProcessEnd windowsEnd = onWindows->waitForExit();
  SessionOptions linux = linuxRun({"BOARD", "7"});
  PtySession onLinux(linux);
  ASSERT_TRUE(onLinux.waitForText(kQuestion)) << onLinux.screenText();
  onLinux.send("\x1c");
  EXPECT_EQ(windowsEnd, onLinux.waitForExit());
  EXPECT_EQ(differencesBetween(board.areas(), areas), std::vector<std::string>{});
  EXPECT_FALSE(board.hasBackup());
}

// Standard input that is no console answers the question with its first line, as on Linux;
// a batch file's CR LF ends the line as well.
struct ScriptAnswerCase {
  const char* name;
  std::string piped;
  bool goesOn;
};

void PrintTo(const ScriptAnswerCase& c, std::ostream* out) { *out << c.name; }

class WineScriptAnswerE2eTest : public WineRunE2eTest,
                                public ::testing::WithParamInterface<ScriptAnswerCase> {};

TEST_P(WineScriptAnswerE2eTest, TheFirstLineOnAPipeAnswers) {
  const std::vector<AreaBytes> areas = layBoardWithCd7InUse(3, 11);
  PtySession run(underWine(kCdmarkExe, {"BOARD", "7"}, {}, GetParam().piped));
  const ProcessEnd end = run.waitForExit();
  EXPECT_EQ(end.kind, ProcessEnd::Kind::exited) << run.screenText();
  if (GetParam().goesOn) {
    EXPECT_EQ(end.value, 0) << run.screenText();
    EXPECT_EQ(differencesBetween(board.areas(), afterMarking(areas, 7)),
              std::vector<std::string>{});
  } else {
    EXPECT_NE(end.value, 0) << run.screenText();
    EXPECT_EQ(differencesBetween(board.areas(), areas), std::vector<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, WineScriptAnswerE2eTest,
                         ::testing::Values(ScriptAnswerCase{"Yes", "y\n", true},
                                           ScriptAnswerCase{"YesFromABatchFile", "yes\r\n", true},
                                           ScriptAnswerCase{"No", "n\ny\n", false},
                                           ScriptAnswerCase{"NothingAtAll", "", false}),
                         case_names::nameOf<ScriptAnswerCase>);

// The command line arrives as Unicode and is turned into code page 437: a letter the page
// holds names the board's directory through the Windows file calls; a character it lacks
// becomes '?', and the name is refused as a bad file name, as "BO?RD" is on Linux.
TEST_F(WineRunE2eTest, ABasePathInCodePage437NamesTheBoard) {
  Board accented(temp.path() / "CAF\u00C9");
  const std::vector<AreaBytes> areas = mixedAreas(3, 9, 13);
  accented.lay(areas);
  const auto run = start({"CAF\u00C9", "9"});
  EXPECT_EQ(run->waitForExit(), ProcessEnd::exitedWith(0)) << run->screenText();
  EXPECT_EQ(differencesBetween(accented.areas(), afterMarking(areas, 9)),
            std::vector<std::string>{});
}

TEST_F(WineRunE2eTest, ACharacterOutsideCodePage437IsABadFileName) {
  const auto run = start({"BO\u20ACRD", "9"});
  const ProcessEnd end = run->waitForExit();
  SessionOptions linux = linuxRun({"BO?RD", "9"});
  PtySession onLinux(linux);
  EXPECT_EQ(end, onLinux.waitForExit()) << run->screenText();
  EXPECT_NE(end, ProcessEnd::exitedWith(0));
  EXPECT_EQ(run->row(2), onLinux.row(2));
}

// A run holds FAREA.DAT from before the count to its end: a second run on the board meanwhile
// is refused with the failure report and changes nothing, as a second Linux run is refused
// beside a first Linux one (the two hosts' locks do not see each other).
TEST_F(WineRunE2eTest, ASecondRunOnTheBoardIsRefusedWhileTheFirstHoldsIt) {
  const std::vector<AreaBytes> areas = layBoardWithCd7InUse(3, 12);
  const auto first = start({"BOARD", "7"});
  ASSERT_TRUE(first->waitForText(kQuestion)) << first->screenText();
  const auto second = start({"BOARD", "7"});
  const ProcessEnd secondEnd = second->waitForExit();
  first->send("n\r");
  EXPECT_EQ(first->waitForExit().kind, ProcessEnd::Kind::exited);

  SessionOptions linux = linuxRun({"BOARD", "7"});
  PtySession firstOnLinux(linux);
  ASSERT_TRUE(firstOnLinux.waitForText(kQuestion)) << firstOnLinux.screenText();
  PtySession secondOnLinux(linux);
  EXPECT_EQ(secondEnd, secondOnLinux.waitForExit()) << second->screenText();
  EXPECT_NE(secondEnd, ProcessEnd::exitedWith(0));
  EXPECT_EQ(second->row(2), secondOnLinux.row(2));
  firstOnLinux.send("n\r");
  EXPECT_EQ(firstOnLinux.waitForExit().kind, ProcessEnd::Kind::exited);
  EXPECT_EQ(differencesBetween(board.areas(), areas), std::vector<std::string>{});
}

// Command lines refused or taken: cdmark.exe leaves the Linux build's screen (standard output
// on it), status and words on standard error, whatever the shell's words, blanks or numbers.
struct CommandLineCase {
  const char* name;
  std::vector<std::string> arguments;
};

void PrintTo(const CommandLineCase& c, std::ostream* out) { *out << c.name; }

class WineCommandLineE2eTest : public WineRunE2eTest,
                               public ::testing::WithParamInterface<CommandLineCase> {};

TEST_P(WineCommandLineE2eTest, EndsAsTheLinuxBuildEnds) {
  const std::vector<AreaBytes> areas = mixedAreas(2, 9, 14);
  board.lay(areas);
  const auto onWindows = start(GetParam().arguments);
  const ProcessEnd windowsEnd = onWindows->waitForExit();
  const std::vector<AreaBytes> afterWindows = board.areas();
  board.lay(areas);
  SessionOptions linux = linuxRun(GetParam().arguments);
  linux.standardErrorFile = temp.path() / "linux-stderr.txt";
  PtySession onLinux(linux);
  EXPECT_EQ(windowsEnd, onLinux.waitForExit());
  // Standard output (the usage, the version) shows on the terminal with the screen. The copy
  // is wine's cmd.exe on one side and the built-in COPY on the other: its message differs.
  for (int row = 1; row <= onLinux.rows(); ++row) {
    if (onLinux.row(row).find("file(s) copied.") != std::string::npos) continue;
    EXPECT_EQ(onWindows->row(row), onLinux.row(row)) << "row " << row;
  }
  EXPECT_EQ(contentsOf(temp.path() / "stderr.txt"), contentsOf(linux.standardErrorFile));
  EXPECT_EQ(differencesBetween(afterWindows, board.areas()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Transcripts, WineCommandLineE2eTest,
    ::testing::Values(CommandLineCase{"EmptyTail", {}}, CommandLineCase{"BasePathAlone", {"BOARD"}},
                      CommandLineCase{"Zero", {"BOARD", "0"}},
                      CommandLineCase{"AboveTheHighest", {"BOARD", "10000"}},
                      CommandLineCase{"Letters", {"BOARD", "abc"}},
                      CommandLineCase{"BeyondSixteenBits", {"BOARD", "70000"}},
                      CommandLineCase{"HalfRoundsAboveTheHighest", {"BOARD", "9999.5"}},
                      CommandLineCase{"ExtraWordAfterTheNumber", {"BOARD", "9", "extra"}},
                      CommandLineCase{"Exponent", {"BOARD", "1e3"}},
                      CommandLineCase{"Version", {"--version"}}),
    case_names::nameOf<CommandLineCase>);

// "/?", the first thing a Windows user types, and --help show the usage in Windows words and
// end 0, the screen untouched; farea answers "/?" the same way.
TEST_F(WineRunE2eTest, SlashQuestionMarkShowsTheUsageInWindowsWords) {
  for (const char* asked : {"/?", "--help"}) {
    const auto run = start({asked});
    EXPECT_EQ(run->waitForExit(), ProcessEnd::exitedWith(0)) << asked;
    const std::string screen = run->screenText();
    EXPECT_NE(screen.find("usage: cdmark BASEPATH CDNUMBER"), std::string::npos) << screen;
    EXPECT_NE(screen.find("BASEPATH\\MWORK\\FAREA.DAT"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Ctrl+Break"), std::string::npos) << screen;
    EXPECT_NE(screen.find("%ERRORLEVEL%"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("signal"), std::string::npos) << screen;
  }
  PtySession farea(underWine(kWindowsBuild / "farea.exe", {"/?"}));
  EXPECT_EQ(farea.waitForExit(), ProcessEnd::exitedWith(0)) << farea.screenText();
  EXPECT_NE(farea.screenText().find("farea"), std::string::npos) << farea.screenText();
}

// The tail as typed in a Windows console: started through with-environment, which hands the
// words after "--" on joined by blanks and unquoted, so cdmark.exe gets the line as a user
// would type it in cmd.exe. Tabs, runs of blanks and quotes stay; a quoted base path holding a
// blank is refused with the Linux build's words and status.
struct TypedTailCase {
  const char* name;
  std::vector<std::string> typed;
  int exitStatus;
  const char* firstRow;
  const char* standardError;
};

void PrintTo(const TypedTailCase& c, std::ostream* out) { *out << c.name; }

class WineTypedTailE2eTest : public WineRunE2eTest,
                             public ::testing::WithParamInterface<TypedTailCase> {};

constexpr char kBlankRefusedNote[] =
    "cdmark: a base path cannot hold a blank\nusage: cdmark BASEPATH CDNUMBER\n";

TEST_P(WineTypedTailE2eTest, TheTailIsTakenAsTyped) {
  const TypedTailCase& c = GetParam();
  const std::vector<AreaBytes> areas = mixedAreas(2, 9, 21);
  board.lay(areas);
  std::vector<std::string> arguments = {"--", windowsPath(kCdmarkExe)};
  arguments.insert(arguments.end(), c.typed.begin(), c.typed.end());
  SessionOptions options =
      underWine(kWindowsBuild / "tests" / "windows" / "with-environment.exe", arguments);
  options.standardErrorFile = temp.path() / "stderr.txt";
  PtySession run(options);
  EXPECT_EQ(run.waitForExit(), ProcessEnd::exitedWith(c.exitStatus)) << run.screenText();
  EXPECT_EQ(run.row(1), c.firstRow) << run.screenText();
  EXPECT_EQ(contentsOf(options.standardErrorFile), c.standardError);
  if (c.exitStatus != 0) {
    EXPECT_EQ(differencesBetween(board.areas(), areas), std::vector<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tails, WineTypedTailE2eTest,
    ::testing::Values(
        TypedTailCase{"ATabDoesNotSplit", {"BOARD\t9"}, 2, "Invalid Offline CD Number!", ""},
        TypedTailCase{"RunsOfBlanksBeforeTheNumber",
                      {"BOARD    9"},
                      0,
                      "Checking For Existing Offline CD # 9",
                      ""},
        TypedTailCase{"AQuotedBasePathWithABlank",
                      {"\"MY BOARD\" 9"},
                      2,
                      "Invalid command line parameter!",
                      kBlankRefusedNote},
        TypedTailCase{"TheWholeTailQuoted",
                      {"\"BOARD 9\""},
                      2,
                      "Invalid command line parameter!",
                      kBlankRefusedNote}),
    case_names::nameOf<TypedTailCase>);

// The Linux build splits one argument holding the whole tail as usual, and takes one of blanks
// only as an empty tail; typed so in a Windows console, the quotes show a base path quoted
// because it holds a blank.
TEST_F(WineRunE2eTest, OneQuotedWordWithABlankIsABasePathWithABlank) {
  const std::vector<AreaBytes> areas = mixedAreas(2, 9, 14);
  board.lay(areas);
  for (const char* word : {"BOARD 9", "    "}) {
    const auto run = start({word});
    EXPECT_EQ(run->waitForExit(), ProcessEnd::exitedWith(2)) << run->screenText();
    EXPECT_EQ(run->row(1), "Invalid command line parameter!") << word;
    EXPECT_EQ(contentsOf(temp.path() / "stderr.txt"), kBlankRefusedNote) << word;
    EXPECT_EQ(differencesBetween(board.areas(), areas), std::vector<std::string>{}) << word;
  }
}

// wine's cmd.exe as ComSpec, as Windows always sets it, and a base path whose COPY command is
// longer than the 124 characters the interpreter takes: the built-in COPY makes the backup,
// standard error says so, and the areas are marked.
TEST_F(WineRunE2eTest, ABasePathTooLongForTheInterpreterIsBackedUpByTheBuiltInCopy) {
  const Board deep(temp.path() / "boards" / "BBS-Node-One-Renegade-Files-Area-Data");
  const std::vector<AreaBytes> areas = mixedAreas(4, 9, 31);
  deep.lay(areas);
  const std::string base = windowsPath(deep.base());
  ASSERT_GT(base.size(), 43u);
  const auto run = start({base, "9"});
  EXPECT_EQ(run->waitForExit(), ProcessEnd::exitedWith(0)) << run->screenText();
  EXPECT_EQ(run->row(5), "        1 file(s) copied.") << run->screenText();
  EXPECT_NE(contentsOf(temp.path() / "stderr.txt")
                .find("the backup is copied by the built-in COPY, not by "),
            std::string::npos)
      << contentsOf(temp.path() / "stderr.txt");
  EXPECT_EQ(deep.backupAreas(), areas);
  EXPECT_EQ(differencesBetween(deep.areas(), afterMarking(areas, 9)), std::vector<std::string>{});
}

// A base path holding what cmd.exe reads as its own syntax never reaches the interpreter: the
// one ComSpec names here records any start, and is never started.
TEST_F(WineRunE2eTest, ABasePathHoldingInterpreterSyntaxNeverReachesTheInterpreter) {
  const fs::path tests = kWindowsBuild / "tests" / "windows";
  const fs::path log = temp.path() / "command-line.txt";
  for (const char* name : {"B&1", "B+1", "B,1", "B^1", "B%OS%", "B!1", "B(1)"}) {
    const Board odd(temp.path() / name);
    const std::vector<AreaBytes> areas = mixedAreas(3, 9, 8);
    odd.lay(areas);
    SessionOptions options = underWine(
        tests / "with-environment.exe",
        {"ComSpec=" + windowsPath(tests / "record-command-line.exe"),
         "CDMARK_COMMAND_LINE_LOG=" + windowsPath(log), "--", windowsPath(kCdmarkExe), name, "9"});
    options.standardErrorFile = temp.path() / "stderr.txt";
    PtySession run(options);
    EXPECT_EQ(run.waitForExit(), ProcessEnd::exitedWith(0)) << name << "\n" << run.screenText();
    EXPECT_FALSE(fs::exists(log)) << name << ": " << contentsOf(log);
    EXPECT_NE(contentsOf(options.standardErrorFile).find("reads as its own syntax"),
              std::string::npos)
        << name;
    EXPECT_EQ(odd.backupAreas(), areas) << name;
    EXPECT_EQ(differencesBetween(odd.areas(), afterMarking(areas, 9)), std::vector<std::string>{})
        << name;
  }
}

// The answer goes through the line editor: a typed key taken back with Backspace is no answer.
TEST_F(WineRunE2eTest, AnAnswerMendedWithBackspaceCounts) {
  const std::vector<AreaBytes> areas = layBoardWithCd7InUse(3, 10);
  const auto run = start({"BOARD", "7"});
  ASSERT_TRUE(answerQuestion(*run, "n\x7fy")) << run->screenText();
  EXPECT_EQ(run->waitForExit(), ProcessEnd::exitedWith(0)) << run->screenText();
  EXPECT_EQ(differencesBetween(board.areas(), afterMarking(areas, 7)), std::vector<std::string>{});
}

TEST_F(WineRunE2eTest, ARunWithoutTheWarningOnADriveLetterBaseAsksNothing) {
  const std::vector<AreaBytes> areas = mixedAreas(6, 9, 5);
  board.lay(areas);
  const auto run = start({"Z:BOARD", "9"});
  EXPECT_EQ(run->waitForExit(), ProcessEnd::exitedWith(0)) << run->screenText();
  EXPECT_EQ(run->screenText().find("Continue"), std::string::npos) << run->screenText();
  EXPECT_EQ(differencesBetween(board.areas(), afterMarking(areas, 9)), std::vector<std::string>{});
}

struct Tone {
  double startSeconds;
  double seconds;
  double hz;
};

// The stretches of sound, apart where more than `gap` samples of silence lie between them,
// each with its pitch.
std::vector<Tone> tonesIn(const std::vector<std::int16_t>& samples, unsigned rate) {
  constexpr std::size_t kGap = 200;
  std::vector<Tone> tones;
  std::size_t i = 0;
  while (i < samples.size()) {
    while (i < samples.size() && samples[i] == 0) ++i;
    if (i == samples.size()) break;
    const std::size_t first = i;
    std::size_t last = i;
    while (i < samples.size() && i - last <= kGap) {
      if (samples[i] != 0) last = i;
      ++i;
    }
    const std::span<const std::int16_t> sound(samples.data() + first, last - first + 1);
    tones.push_back({static_cast<double>(first) / rate, static_cast<double>(sound.size()) / rate,
                     wav_reading::measuredFrequency(sound, rate)});
  }
  return tones;
}

// A run longer than the window scrolls it by line ends on its last row; the screen it leaves
// is the one the Linux build leaves on a terminal.
TEST_F(WineRunE2eTest, ALongRunScrollsTheWindowAsOnLinux) {
  board.lay(mixedAreas(40, 9, 40));
  const auto onWindows = start({"BOARD", "9"});
  EXPECT_EQ(onWindows->waitForExit(), ProcessEnd::exitedWith(0)) << onWindows->screenText();
  board.lay(mixedAreas(40, 9, 40));
  PtySession onLinux(linuxRun({"BOARD", "9"}));
  EXPECT_EQ(onLinux.waitForExit(), ProcessEnd::exitedWith(0)) << onLinux.screenText();
  EXPECT_EQ(onLinux.row(24), "Processing File Area # 40");
  for (int row = 1; row <= onLinux.rows(); ++row) {
    EXPECT_EQ(onWindows->row(row), onLinux.row(row)) << "row " << row;
  }
}

// wine's sound driver plays waveOut through ALSA; a file device as the default writes the
// samples to a WAV file instead of a sound card.
TEST_F(WineRunE2eTest, TheWarningsTwoBeepsAreTheSquareWaveThroughWaveOut) {
  const std::vector<AreaBytes> areas = layBoardWithCd7InUse(2, 4);
  const fs::path wav = temp.path() / "beeps.wav";
  const fs::path config = temp.path() / "asound.conf";
  std::ofstream(config) << wav_reading::fileDeviceConfiguration(wav);
  const auto run = start({"BOARD", "7"}, {{"ALSA_CONFIG_PATH", config.string()}});
  ASSERT_TRUE(answerQuestion(*run, "n")) << run->screenText();
  EXPECT_EQ(run->waitForExit().kind, ProcessEnd::Kind::exited);
  const std::optional<wav_reading::Wav> written = wav_reading::parseWav(contentsOf(wav));
  ASSERT_TRUE(written.has_value()) << "no WAV in " << contentsOf(wav).size() << " bytes";
  ASSERT_GT(written->rate, 0u);
  const std::vector<Tone> tones = tonesIn(written->samples, written->rate);
  ASSERT_EQ(tones.size(), 2u) << "the WAV holds " << contentsOf(wav).size() << " bytes";
  for (const Tone& tone : tones) {
    EXPECT_NEAR(tone.seconds, 0.247, 0.002);
    EXPECT_NEAR(tone.hz, 799.7, 8.0);
  }
  // The second starts no sooner than eight tick changes after the first.
  EXPECT_GE(tones[1].startSeconds - tones[0].startSeconds, 0.385);
}

// The interpreter ComSpec names gets one command line: its own path in quotes, /C, and the
// COPY command with the board's names as the base path spells them. It copies nothing, so the
// backup check that follows fails the run with its failure report, and nothing is marked.
TEST_F(WineRunE2eTest, TheInterpreterNamedByComSpecGetsOneCommandLine) {
  const std::vector<AreaBytes> areas = mixedAreas(3, 9, 8);
  board.lay(areas);
  const fs::path tests = kWindowsBuild / "tests" / "windows";
  const std::string interpreter = windowsPath(tests / "record-command-line.exe");
  const fs::path log = temp.path() / "command-line.txt";
  PtySession run(underWine(tests / "with-environment.exe",
                           {"ComSpec=" + interpreter, "CDMARK_COMMAND_LINE_LOG=" + windowsPath(log),
                            "--", windowsPath(kCdmarkExe), "BOARD", "9"}));
  const ProcessEnd end = run.waitForExit();
  EXPECT_EQ(contentsOf(log),
            "\"" + interpreter + "\" /C COPY BOARD\\MWORK\\FAREA.DAT BOARD\\MWORK\\FAREA.002");
  ASSERT_EQ(end.kind, ProcessEnd::Kind::exited);
  EXPECT_NE(end.value, 0) << run.screenText();
  EXPECT_NE(run.screenText().find("Error " + std::to_string(end.value)), std::string::npos)
      << run.screenText();
  EXPECT_EQ(differencesBetween(board.areas(), areas), std::vector<std::string>{});
}

// The failure report ends the run with its code as the status, on the Linux build's screen,
// and the same words follow on standard error; the row it ends within is ended for the
// shell's prompt, as on Linux.
TEST_F(WineRunE2eTest, AMissingBoardEndsWithTheFailureReportAndItsCode) {
  const auto onWindows = start({"NONE", "9"});
  const ProcessEnd end = onWindows->waitForExit();
  EXPECT_EQ(end.kind, ProcessEnd::Kind::exited);
  EXPECT_NE(end.value, 0);
  EXPECT_NE(onWindows->screenText().find("Error " + std::to_string(end.value)), std::string::npos)
      << onWindows->screenText();
  SessionOptions linux = linuxRun({"NONE", "9"});
  linux.standardErrorFile = temp.path() / "linux-stderr.txt";
  PtySession onLinux(linux);
  EXPECT_EQ(onLinux.waitForExit(), end);
  // The same words, the names apart by backslashes.
  std::string linuxWords = contentsOf(linux.standardErrorFile);
  std::replace(linuxWords.begin(), linuxWords.end(), '/', '\\');
  EXPECT_EQ(contentsOf(temp.path() / "stderr.txt"), linuxWords);
  EXPECT_NE(linuxWords.find("NONE\\MWORK"), std::string::npos) << linuxWords;
  for (int row = 1; row <= 4; ++row) {
    EXPECT_EQ(onWindows->row(row), onLinux.row(row)) << "row " << row;
  }
  EXPECT_EQ(onWindows->cursor(), onLinux.cursor());
  EXPECT_EQ(onWindows->cursor().column, 1);
}

// A FAREA.DAT that is a link to a file that is not there is never created through: the file
// would appear wherever the link points. The run ends as the Linux one does, with nothing made.
TEST_F(WineRunE2eTest, ADanglingDatabaseLinkCreatesNothing) {
  fs::create_directories(temp.path() / "BOARD" / "MWORK");
  const fs::path elsewhere = temp.path() / "ELSEWHERE";
  fs::create_symlink(elsewhere, temp.path() / "BOARD" / "MWORK" / "FAREA.DAT");
  const auto onWindows = start({"BOARD", "7"});
  const ProcessEnd end = onWindows->waitForExit();
  EXPECT_FALSE(fs::exists(elsewhere));
  SessionOptions linux = linuxRun({"BOARD", "7"});
  PtySession onLinux(linux);
  EXPECT_EQ(onLinux.waitForExit(), end);
  EXPECT_EQ(end, ProcessEnd::exitedWith(75)) << onWindows->screenText();
  EXPECT_FALSE(fs::exists(elsewhere));
}

// farea.exe's listing of a board of texts with every kind of byte, to a file: the same bytes
// as the Linux farea's in a UTF-8 locale, UTF-8 glyphs and bare line feeds included.
TEST_F(WineRunE2eTest, FareaListsToAFileByteForByteAsOnLinux) {
  board.lay(mixedAreas(20, 9, 21));
  SessionOptions windows = underWine(kWindowsBuild / "farea.exe", {"list", "BOARD"});
  windows.standardOutputFile = temp.path() / "windows.txt";
  SessionOptions linux = linuxRun({"list", "BOARD"}, CDMARK_FAREA_BINARY);
  linux.standardOutputFile = temp.path() / "linux.txt";
  EXPECT_EQ(PtySession(windows).waitForExit(), ProcessEnd::exitedWith(0));
  EXPECT_EQ(PtySession(linux).waitForExit(), ProcessEnd::exitedWith(0));
  const std::string listed = contentsOf(temp.path() / "windows.txt");
  EXPECT_EQ(listed.find('\r'), std::string::npos);
  EXPECT_NE(listed.find("\xE2"), std::string::npos) << "no glyph outside ASCII";
  EXPECT_TRUE(listed == contentsOf(temp.path() / "linux.txt")) << listed;
}

// To a console, farea.exe writes its glyphs through the console's own call: the screen shows
// what the Linux farea shows on a UTF-8 terminal.
TEST_F(WineRunE2eTest, FareaListsGlyphsOnTheConsoleAsOnLinux) {
  board.lay(mixedAreas(3, 9, 22));
  SessionOptions windows = underWine(kWindowsBuild / "farea.exe", {"list", "BOARD"});
  windows.columns = 200;
  SessionOptions linux = linuxRun({"list", "BOARD"}, CDMARK_FAREA_BINARY);
  linux.columns = 200;
  PtySession onWindows(windows);
  PtySession onLinux(linux);
  EXPECT_EQ(onWindows.waitForExit(), ProcessEnd::exitedWith(0));
  EXPECT_EQ(onLinux.waitForExit(), ProcessEnd::exitedWith(0));
  ASSERT_NE(onLinux.row(2), "");
  for (int row = 1; row <= 4; ++row) {
    EXPECT_EQ(onWindows.row(row), onLinux.row(row)) << "row " << row;
  }
}

// The Windows host's console tests need a console: under wine in a pseudo-terminal they have
// one, and read their cells back through the console's own calls.
TEST_F(WineRunE2eTest, TheConsoleCellTestsPassInAConsole) {
  SessionOptions options =
      underWine(kWindowsBuild / "tests" / "windows" / "cdmark_tests.exe",
                {"--gtest_filter=WindowsConsoleCellsTest.*", "--gtest_brief=1"});
  options.standardOutputFile = temp.path() / "gtest.txt";
  PtySession session(options);
  EXPECT_EQ(session.waitForExit(), ProcessEnd::exitedWith(0));
  const std::string report = contentsOf(temp.path() / "gtest.txt");
  EXPECT_EQ(report.find("SKIPPED"), std::string::npos) << report;
  // Some of them ran, and every one that ran passed.
  const std::size_t passed = report.find("[  PASSED  ] ");
  ASSERT_NE(passed, std::string::npos) << report;
  EXPECT_NE(report.compare(passed, 20, "[  PASSED  ] 0 tests"), 0) << report;
}

// Without a console (no terminal at all, as under a service) the rows go to standard error as
// lines, and nothing to standard output.
TEST_F(WineRunE2eTest, WithoutAConsoleTheRowsAreLoggedToStandardError) {
  const std::vector<AreaBytes> areas = mixedAreas(2, 9, 6);
  board.lay(areas);
  std::string command = "cd '" + temp.path().string() + "' && env";
  for (const auto& [name, value] : wineSettings()) command += " " + name + "='" + value + "'";
  command += " setsid " + kWine.string() + " '" + kCdmarkExe.string() +
             "' BOARD 9 </dev/null >out.txt 2>err.txt";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(contentsOf(temp.path() / "out.txt"), "");
  const std::string log = contentsOf(temp.path() / "err.txt");
  EXPECT_NE(log.find("Checking For Existing Offline CD # 9\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Processing File Area # 2\n"), std::string::npos) << log;
  EXPECT_EQ(differencesBetween(board.areas(), afterMarking(areas, 9)), std::vector<std::string>{});
}

}  // namespace
}  // namespace cdmark::e2e
