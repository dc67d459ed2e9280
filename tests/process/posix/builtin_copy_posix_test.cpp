// The built-in COPY against the real file system, in a directory of its own.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "console/console.h"
#include "fakes/fake_console_services.h"
#include "fakes/fake_program_runner.h"
#include "host/posix/posix_file_system.h"
#include "process/run_command.h"
#include "support/scoped_temp_dir.h"
#include "support/screen_rows.h"

namespace cdmark {
namespace {

namespace fs = std::filesystem;

// Gives each test a real directory, in which MWORK holds the database and its backup, and an
// emulated screen that takes the messages. copy() goes through runCommand, so a test sees the
// parsing of the command, the messages and the file system work together.
class BuiltinCopyOnDiskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(directory.path() / "MWORK");
    console.clearScreen();
  }

  // The DOS name of a file below the test's directory.
  std::string dosName(const std::string& relative) const {
    // Slashes become backslashes because the command takes DOS names; PosixFileSystem has to lead
    // them back to the host's files. A space in the directory's path would split the name in two.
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
    return contentsOf(directory.path() / relative);
  }
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    // directory_iterator gives names in no fixed order, hence the sort below. It lists links under
    // their own names and hidden files too, so a temporary left in MWORK cannot go unseen.
    for (const auto& entry : fs::directory_iterator(directory.path() / "MWORK")) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  void copy(const std::string& from, const std::string& to) {
    CommandServices services{console, runner, files, std::nullopt, {}};
    runCommand("COPY " + dosName(from) + " " + dosName(to), services);
  }
  std::string row(int number) const { return testing::rowText(console.screen(), number); }

  ScopedTempDir directory;
  // Console is built from fakes.services(), so fakes has to be declared before it: members are
  // constructed in the order of their declaration.
  fakes::FakeConsoleServices fakes;
  Console console{fakes.services()};
  testing::FakeProgramRunner runner;
  host::PosixFileSystem files;
};

TEST_F(BuiltinCopyOnDiskTest, CopiesEveryByteUnderTheUpperCaseName) {
  std::string bytes;
  for (int i = 0; i < 200000; ++i) bytes.push_back(static_cast<char>(i * 13 % 256));
  write("MWORK/farea.dat", bytes);
  copy("MWORK/FAREA.DAT", "MWORK/FAREA.002");
  EXPECT_EQ(row(1), "        1 file(s) copied.");
  EXPECT_EQ(contents("MWORK/FAREA.002"), bytes);
  EXPECT_EQ(entries(), (std::vector<std::string>{"FAREA.002", "farea.dat"}));
}

TEST_F(BuiltinCopyOnDiskTest, ReplacesAnOlderBackupAndLeavesNoTemporary) {
  write("MWORK/FAREA.DAT", "new records");
  write("MWORK/FAREA.002", "an older and much longer backup");
  copy("MWORK/FAREA.DAT", "MWORK/FAREA.002");
  EXPECT_EQ(contents("MWORK/FAREA.002"), "new records");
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

// A link is another name for the same file: comparing names cannot see it, comparing files can.
TEST_F(BuiltinCopyOnDiskTest, ABackupThatIsTheSourceUnderAnotherNameIsRefused) {
  struct Case {
    const char* what;
    void (*link)(const fs::path& source, const fs::path& target);
  };
  const Case cases[] = {
      {"hard link", [](const fs::path& s, const fs::path& t) { fs::create_hard_link(s, t); }},
      {"symbolic link", [](const fs::path& s, const fs::path& t) { fs::create_symlink(s, t); }},
  };
  for (const Case& c : cases) {
    // Both cases run in one test and so in one directory; without the rebuild the second link
    // could not be made, as FAREA.002 would still exist. remove_all deletes a link itself and not
    // what it leads to.
    fs::remove_all(directory.path() / "MWORK");
    fs::create_directory(directory.path() / "MWORK");
    console.clearScreen();
    write("MWORK/FAREA.DAT", "the only records");
    c.link(directory.path() / "MWORK/FAREA.DAT", directory.path() / "MWORK/FAREA.002");
    copy("MWORK/FAREA.DAT", "MWORK/FAREA.002");
    EXPECT_EQ(row(1), "File cannot be copied onto itself") << c.what;
    EXPECT_EQ(row(2), "        0 file(s) copied.") << c.what;
    // Opening the target for writing with truncation would have emptied the source through the
    // link, so the bytes are checked as well as the message.
    EXPECT_EQ(contents("MWORK/FAREA.DAT"), "the only records") << c.what;
    EXPECT_EQ(entries(), (std::vector<std::string>{"FAREA.002", "FAREA.DAT"})) << c.what;
  }
}

// A device never ends: /dev/zero would fill the disk. Nothing is made.
TEST_F(BuiltinCopyOnDiskTest, ASourceThatIsNoOrdinaryFileIsRefused) {
  for (const char* device : {"/dev/zero", "/dev/null"}) {
    fs::remove_all(directory.path() / "MWORK");
    fs::create_directory(directory.path() / "MWORK");
    console.clearScreen();
    // /dev/null ends at once and would give an empty backup, so it shows that the kind of file is
    // what counts and not the endless reading.
    fs::create_symlink(device, directory.path() / "MWORK/FAREA.DAT");
    copy("MWORK/FAREA.DAT", "MWORK/FAREA.002");
    // This refusal has no line of its own for the reason; the count comes first.
    EXPECT_EQ(row(1), "        0 file(s) copied.") << device;
    EXPECT_EQ(entries(), std::vector<std::string>{"FAREA.DAT"}) << device;
  }
}

// A backup that is a link to a file elsewhere is replaced by the copy; the file it led to is
// never written.
TEST_F(BuiltinCopyOnDiskTest, ABackupLinkIsReplacedNotWrittenThrough) {
  write("MWORK/FAREA.DAT", "records");
  write("elsewhere", "someone else's file");
  fs::create_symlink(directory.path() / "elsewhere", directory.path() / "MWORK/FAREA.002");
  copy("MWORK/FAREA.DAT", "MWORK/FAREA.002");
  EXPECT_EQ(row(1), "        1 file(s) copied.");
  EXPECT_FALSE(fs::is_symlink(directory.path() / "MWORK/FAREA.002"));
  EXPECT_EQ(contents("MWORK/FAREA.002"), "records");
  // Following the link would have put "records" here.
  EXPECT_EQ(contents("elsewhere"), "someone else's file");
}

// The mode is what chmod sets on the source; the umask is in force just while the copy runs.
struct AccessCase {
  mode_t databaseMode;
  mode_t umask;
};

void PrintTo(const AccessCase& c, std::ostream* out) {
  char text[40];
  std::snprintf(text, sizeof text, "mode %04o, umask %03o", static_cast<unsigned>(c.databaseMode),
                static_cast<unsigned>(c.umask));
  *out << text;
}

// GoogleTest allows letters, digits and underscores in such a name, so mode 0640 with umask 022
// becomes Mode0640Umask022.
std::string accessCaseName(const ::testing::TestParamInfo<AccessCase>& info) {
  char name[32];
  std::snprintf(name, sizeof name, "Mode%04oUmask%03o",
                static_cast<unsigned>(info.param.databaseMode),
                static_cast<unsigned>(info.param.umask));
  return name;
}

// WithParamInterface and not TestWithParam, as the latter brings its own ::testing::Test base and
// BuiltinCopyOnDiskTest already has one.
class BackupAccessTest : public BuiltinCopyOnDiskTest,
                         public ::testing::WithParamInterface<AccessCase> {};

// The backup is as closed as the database, whatever the umask: a 0600 database never gets a
// backup every local user can read, and a 0664 one keeps its group's access. Made by root, it
// belongs to the database's owner.
TEST_P(BackupAccessTest, TheBackupTakesTheDatabasesPermissionBitsOwnerAndGroup) {
  write("MWORK/FAREA.DAT", "records");
  const fs::path database = directory.path() / "MWORK/FAREA.DAT";
  // chmod is not touched by the umask, so the database has exactly the mode of the case, whatever
  // umask write() ran under.
  ASSERT_EQ(::chmod(database.c_str(), GetParam().databaseMode), 0);
  // Only root may give a file away or a group it is not in; elsewhere both stay the user's own.
  const bool asRoot = ::geteuid() == 0;
  if (asRoot) {
    // Both ids differ from root's 0, so a backup left to root would be noticed.
    ASSERT_EQ(::chown(database.c_str(), 4321, 65534), 0);
  }
  // The umask belongs to the whole process. It is put back before the first assertion after the
  // copy, since a failing ASSERT returns at once and later tests would inherit the changed value.
  const mode_t umaskBefore = ::umask(GetParam().umask);
  copy("MWORK/FAREA.DAT", "MWORK/FAREA.002");
  ::umask(umaskBefore);
  struct stat backup {};
  ASSERT_EQ(::stat((directory.path() / "MWORK/FAREA.002").c_str(), &backup), 0);
  // 07777 takes in the set-id and sticky bits besides the nine permission bits. With mode 0664 and
  // umask 022 the open call alone could give at most 0644, so the copy has to set the mode in a
  // step of its own.
  EXPECT_EQ(backup.st_mode & 07777, GetParam().databaseMode);
  if (asRoot) {
    EXPECT_EQ(backup.st_uid, 4321u);
    EXPECT_EQ(backup.st_gid, 65534u);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, BackupAccessTest,
                         ::testing::Values(AccessCase{0600, 022}, AccessCase{0640, 022},
                                           AccessCase{0664, 022}, AccessCase{0600, 077},
                                           AccessCase{0640, 077}, AccessCase{0664, 077}),
                         accessCaseName);

}  // namespace
}  // namespace cdmark
