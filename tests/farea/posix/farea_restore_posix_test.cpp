// farea restore on boards made in the test, over the real POSIX file system: FAREA.002 put
// back when it is this FAREA.DAT from before a run, with what was taken off which CD; every
// refusal with its reason and status, FAREA.DAT, FAREA.002 and MWORK left byte for byte as they
// were.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "farea/farea_board.h"
#include "support/case_names.h"

namespace cdmark::farea_test {
namespace {

namespace fs = std::filesystem;

constexpr std::int16_t kCd = 7;

// Areas of every kind for a run: eligible ones, one already carrying the CD, one without flag
// bit 1, one offline on another CD; and odd bytes where no accessor looks.
std::vector<AreaRecord> boardBeforeTheRun() {
  std::vector<AreaRecord> areas = {
      boardArea("Utilities", kFlagBit1, 0),
      boardArea("No bit", 0x00, 0),
      boardArea("Games", kFlagBit1, 0),
      boardArea("Old", kFlagBit1, kCd),
      boardArea("Offline", kFlagBit1 | kOfflineFlag, 3),
      boardArea("Text", kFlagBit1 | 0xE0, 0),
  };
  putBytes(areas[2], offset::byteFields, "\x01\x02\x03");
  putBytes(areas[5], offset::filler + 100, "left by the board");
  return areas;
}

// The areas as a run on `cd` leaves them: every eligible one offline on the CD.
std::vector<AreaRecord> markedOn(std::vector<AreaRecord> areas, std::int16_t cd) {
  for (AreaRecord& area : areas) {
    std::uint8_t& flags = area.bytes[offset::areaFlags];
    if ((flags & kFlagBit1) == 0 || (flags & kOfflineFlag) != 0) continue;
    flags |= kOfflineFlag;
    putInt16(area, offset::offlineCd, cd);
  }
  return areas;
}

std::vector<std::string> namesIn(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// What a refusal must leave: every file of MWORK as it was, and no other.
struct MworkState {
  explicit MworkState(const TestBoard& board) : board_(board) {
    for (const std::string& name : namesIn(board.mwork())) {
      const fs::path path = board.mwork() / name;
      files.push_back({name, fs::is_regular_file(path) ? contentsOf(path) : std::string()});
    }
  }
  bool operator==(const MworkState& other) const { return files == other.files; }

  const TestBoard& board_;
  std::vector<std::pair<std::string, std::string>> files;
};

void PrintTo(const MworkState& state, std::ostream* out) {
  for (const auto& [name, bytes] : state.files) *out << name << " (" << bytes.size() << " bytes) ";
}

class FareaRestoreTest : public testing::Test {
 protected:
  void SetUp() override {
    before = boardBeforeTheRun();
    board.writeBackup(before);
    board.writeDatabase(markedOn(before, kCd));
    backupBytes = contentsOf(board.backup());
  }

  TestBoard board;
  std::vector<AreaRecord> before;
  std::string backupBytes;
};

TEST_F(FareaRestoreTest, PutsTheBackupBackAndTellsWhatItTookOffWhichCd) {
  const FareaResult result = runFareaWords({"restore", board.base()});

  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(board.databaseBytes(), backupBytes);
  EXPECT_EQ(contentsOf(board.backup()), backupBytes) << "FAREA.002 stays";
  EXPECT_EQ(namesIn(board.mwork()), (std::vector<std::string>{"FAREA.002", "FAREA.DAT"}));
  EXPECT_EQ(result.out, "Restored FAREA.DAT below " + board.base() +
                            " from FAREA.002: 4 areas put back as they were before the run.\n"
                            "Taken off CD 7: areas 1, 3-4, 6.\n"
                            "To mark them again: cdmark " +
                            board.base() + " 7   (farea plan " + board.base() +
                            " 7 shows what it would do)\n"
                            "FAREA.002 is kept as it is.\n");
  // Now both are the same: a second restore has nothing to undo and changes nothing.
  const FareaResult again = runFareaWords({"restore", board.base()});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, "FAREA.DAT below " + board.base() +
                           " is the same as FAREA.002: there is no run to undo, and nothing was "
                           "changed.\n");
  EXPECT_EQ(board.databaseBytes(), backupBytes);
}

// Areas that differ in the two fields but not as a run marks them (an offline flag cleared, a
// CD changed by hand) are put back too, and named apart from the ones a run marked.
TEST_F(FareaRestoreTest, NamesApartWhatNoRunChanged) {
  std::vector<AreaRecord> now = markedOn(before, kCd);
  now[4].bytes[offset::areaFlags] &= static_cast<std::uint8_t>(~kOfflineFlag);
  board.writeDatabase(now);

  const FareaResult result = runFareaWords({"restore", board.base()});

  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("Taken off CD 7: areas 1, 3-4, 6.\n"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("Also put back in their offline flag or CD (changes a run does not "
                            "make): area 5.\n"),
            std::string::npos)
      << result.out;
  EXPECT_EQ(board.databaseBytes(), backupBytes);
}

// A partial last record, which a run leaves as it is, comes back with the rest.
TEST_F(FareaRestoreTest, ThePieceAfterTheLastRecordComesBackToo) {
  board.writeDatabase(before, "tail bytes");
  fs::copy_file(board.database(), board.backup(), fs::copy_options::overwrite_existing);
  const std::string expected = contentsOf(board.backup());
  board.writeDatabase(markedOn(before, kCd), "tail bytes");

  const FareaResult result = runFareaWords({"restore", board.base()});

  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(board.databaseBytes(), expected);
  EXPECT_EQ(expected.size(), before.size() * 4096 + 10);
}

// The restored database is as closed as the one it replaces and, restored by root, keeps the
// board's own user and group, so the board's software can still write it.
TEST_F(FareaRestoreTest, TheRestoredDatabaseKeepsTheAccessOfTheOneItReplaces) {
  ASSERT_EQ(::chmod(board.database().c_str(), 0640), 0);
  const bool asRoot = ::geteuid() == 0;
  if (asRoot) {
    ASSERT_EQ(::chown(board.database().c_str(), 4321, 65534), 0);
  }

  const FareaResult result = runFareaWords({"restore", board.base()});

  ASSERT_EQ(result.status, 0) << result.err;
  struct stat status {};
  ASSERT_EQ(::stat(board.database().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  if (asRoot) {
    EXPECT_EQ(status.st_uid, 4321u);
    EXPECT_EQ(status.st_gid, 65534u);
  }
}

// The names are found as cdmark finds them: a board copied from DOS in lower case is restored
// under the spelling it has.
TEST_F(FareaRestoreTest, FindsTheNamesInAnyCaseAndKeepsTheirSpelling) {
  fs::rename(board.database(), board.mwork() / "farea.dat");
  fs::rename(board.backup(), board.mwork() / "Farea.002");
  fs::rename(board.mwork(), board.mwork().parent_path() / "mwork");

  const FareaResult result = runFareaWords({"restore", board.base()});

  ASSERT_EQ(result.status, 0) << result.err;
  const fs::path mwork = board.mwork().parent_path() / "mwork";
  EXPECT_EQ(namesIn(mwork), (std::vector<std::string>{"Farea.002", "farea.dat"}));
  EXPECT_EQ(contentsOf(mwork / "farea.dat"), backupBytes);
}

// A base path holding a control byte is told escaped, never sent to the terminal as it is.
TEST(FareaRestoreNameTest, AControlByteInTheBasePathIsToldEscaped) {
  TestBoard board("B\x1b[2J");
  const std::vector<AreaRecord> before = boardBeforeTheRun();
  board.writeBackup(before);
  board.writeDatabase(markedOn(before, kCd));

  const FareaResult result = runFareaWords({"restore", board.base()});

  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out.find('\x1b'), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("B\\e[2J from FAREA.002"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("cdmark " + board.root().string() + "/B\\e[2J 7"), std::string::npos)
      << result.out;
}

// A FAREA.DAT that is a symbolic link is replaced by the restored file, never written through,
// as a backup never is: the file it led to keeps what it held.
TEST_F(FareaRestoreTest, ADatabaseThatIsASymbolicLinkIsReplacedNotWrittenThrough) {
  const fs::path elsewhere = board.root() / "elsewhere.dat";
  fs::rename(board.database(), elsewhere);
  fs::create_symlink(elsewhere, board.database());
  const std::string marked = contentsOf(elsewhere);

  const FareaResult result = runFareaWords({"restore", board.base()});

  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_FALSE(fs::is_symlink(board.database()));
  EXPECT_EQ(board.databaseBytes(), backupBytes);
  EXPECT_EQ(contentsOf(elsewhere), marked);
}

// --- Refusals ---------------------------------------------------------------------------------

struct RefusalCase {
  const char* name;
  std::function<void(TestBoard&, const std::vector<AreaRecord>& before)> lay;
  int status;
  std::string said;  // a part of the message on standard error
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

AreaRecord changed(AreaRecord area, std::size_t at, std::string_view bytes) {
  putBytes(area, at, bytes);
  return area;
}

std::vector<RefusalCase> refusalCases() {
  return {
      {"NoBackup", [](TestBoard& b, const auto&) { fs::remove(b.backup()); }, 53,
       "cannot open FAREA.002 below"},
      {"NoDatabase", [](TestBoard& b, const auto&) { fs::remove(b.database()); }, 53,
       "there is no FAREA.DAT in MWORK"},
      {"NoMwork", [](TestBoard& b, const auto&) { fs::remove_all(b.mwork()); }, 76,
       "the base path or its MWORK directory does not exist"},
      {"BackupWithAnAreaFewer",
       [](TestBoard& b, const auto& before) {
         b.writeBackup({before.begin(), before.end() - 1});
       },
       3,
       "FAREA.002 is no copy of this FAREA.DAT from before a cdmark run: it holds 5 areas "
       "and FAREA.DAT 6 areas; nothing was restored"},
      {"BackupOfAnotherBoard",
       [](TestBoard& b, const auto& before) {
         std::vector<AreaRecord> other = before;
         other[2] = changed(other[2], offset::text1, "Gamez");
         b.writeBackup(other);
       },
       3,
       "area 3 differs in text1 (\"Gamez\" in FAREA.002, \"Games\" in FAREA.DAT), which a run "
       "never changes; nothing was restored"},
      {"BackupWithOtherFlagBits",
       [](TestBoard& b, const auto& before) {
         std::vector<AreaRecord> other = before;
         other[0].bytes[offset::areaFlags] ^= 0x01;
         b.writeBackup(other);
       },
       3, "area 1 differs in flagBit0 (1 in FAREA.002, 0 in FAREA.DAT)"},
      {"BackupWithOtherFiller",
       [](TestBoard& b, const auto& before) {
         std::vector<AreaRecord> other = before;
         other[5] = changed(other[5], offset::filler + 2000, "xy");
         b.writeBackup(other);
       },
       3, "area 6 differs in filler (2 bytes differ, the first at offset 3274)"},
      {"BackupWithAnotherPieceAfterTheLastRecord",
       [](TestBoard& b, const auto&) {
         std::ofstream(b.backup(), std::ios::binary | std::ios::app) << "piece";
       },
       3, "it ends in 5 bytes after its last record and FAREA.DAT in 0"},
      {"BackupASymbolicLinkToTheDatabase",
       [](TestBoard& b, const auto&) {
         fs::remove(b.backup());
         fs::create_symlink("FAREA.DAT", b.backup());
       },
       75, "FAREA.002 is FAREA.DAT itself under another name"},
      {"BackupAHardLinkToTheDatabase",
       [](TestBoard& b, const auto&) {
         fs::remove(b.backup());
         fs::create_hard_link(b.database(), b.backup());
       },
       75, "FAREA.002 is FAREA.DAT itself under another name"},
      {"BackupADirectory",
       [](TestBoard& b, const auto&) {
         fs::remove(b.backup());
         fs::create_directory(b.backup());
       },
       75, "cannot open FAREA.002 below"},
      {"DatabaseADirectory",
       [](TestBoard& b, const auto&) {
         fs::remove(b.database());
         fs::create_directory(b.database());
       },
       75, "cannot lock FAREA.DAT below"},
  };
}

class FareaRestoreRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(FareaRestoreRefusalTest, SaysWhyAndChangesNothing) {
  TestBoard board;
  const std::vector<AreaRecord> before = boardBeforeTheRun();
  board.writeBackup(before);
  board.writeDatabase(markedOn(before, kCd));
  GetParam().lay(board, before);
  fs::create_directories(board.mwork().parent_path());
  const bool mworkThere = fs::exists(board.mwork());
  const std::optional<MworkState> state =
      mworkThere ? std::optional<MworkState>(MworkState(board)) : std::nullopt;

  const FareaResult result = runFareaWords({"restore", board.base()});

  EXPECT_EQ(result.status, GetParam().status) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err.rfind("farea: ", 0), 0u) << result.err;
  EXPECT_NE(result.err.find(GetParam().said), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line: " << result.err;
  if (state) {
    EXPECT_EQ(MworkState(board), *state);
  } else {
    EXPECT_FALSE(fs::exists(board.mwork())) << "nothing is created";
  }
}

INSTANTIATE_TEST_SUITE_P(Boards, FareaRestoreRefusalTest, testing::ValuesIn(refusalCases()),
                         case_names::nameOf<RefusalCase>);

// A cdmark run holds FAREA.DAT from its start to its end; so does anything else that takes the
// same lock. Meanwhile restore refuses at once, says who may hold it, and changes nothing.
TEST_F(FareaRestoreTest, RefusesWhileAnotherHoldsTheBoard) {
  const int holder = ::open(board.database().c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
  const std::string database = board.databaseBytes();

  const FareaResult result = runFareaWords({"restore", board.base()});
  ::close(holder);

  EXPECT_EQ(result.status, 70) << result.err;
  EXPECT_EQ(result.err,
            "farea: cannot lock FAREA.DAT below " + board.base() +
                ": a cdmark run, or another program that takes the same lock (the board's "
                "software, say), holds FAREA.DAT; nothing was restored (Error 70 at pgm-ctr: "
                "620)\n");
  EXPECT_EQ(board.databaseBytes(), database);
  EXPECT_EQ(contentsOf(board.backup()), backupBytes);
  EXPECT_EQ(namesIn(board.mwork()), (std::vector<std::string>{"FAREA.002", "FAREA.DAT"}));
}

}  // namespace
}  // namespace cdmark::farea_test
