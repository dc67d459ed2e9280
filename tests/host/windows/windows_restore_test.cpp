// farea restore over the real Windows file system: the new FAREA.DAT replaces the one the
// restore itself holds open for its lock, a program that reads the board with a handle that
// lets the file be replaced goes on reading the old one, and a board another process holds the
// way a cdmark run does is refused with nothing changed. Where the host cannot replace a file
// that is open (Windows before 10 1607, FAT volumes, wine 8), the restore is refused at the
// rename with nothing changed.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "farea/farea_board.h"
#include "host/windows/windows_text.h"

namespace cdmark::farea_test {
namespace {

namespace fs = std::filesystem;

constexpr std::int16_t kCd = 7;

std::vector<std::string> namesIn(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// What a handle on a file reads from its start, up to 64 KiB.
std::string readThrough(HANDLE file) {
  std::string bytes(1 << 16, '\0');
  OVERLAPPED start{};
  DWORD read = 0;
  if (!ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, &start)) return {};
  bytes.resize(read);
  return bytes;
}

// The path of a file on the build machine as a program under wine sees it (Z: is /).
std::string underWine(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  return path.starts_with("\\") ? "Z:" + path : path;
}

// Whether the host renames a file over one that is open with every sharing allowed, as Windows
// 10 1607 and later do on NTFS with POSIX semantics.
bool hostReplacesOpenFiles(const fs::path& directory) {
  const std::wstring target = (directory / "TARGET").wstring();
  HANDLE held = CreateFileW(target.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE source = CreateFileW((directory / "SOURCE").wstring().c_str(), DELETE, 0, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  struct Request {
    DWORD flags;
    HANDLE root;
    DWORD length;
    WCHAR name[7];
  } request{0x1 | 0x2, nullptr, 6 * sizeof(WCHAR), L"TARGET"};
  constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
  const bool replaced =
      SetFileInformationByHandle(source, kFileRenameInfoEx, &request, sizeof(request));
  CloseHandle(source);
  CloseHandle(held);
  fs::remove(directory / "SOURCE");
  fs::remove(directory / "TARGET");
  return replaced;
}

// A child process that holds the board as a cdmark run does until it is let go.
class BoardHolder {
 public:
  explicit BoardHolder(const std::string& base) {
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE childInput = nullptr;
    HANDLE childOutput = nullptr;
    if (!CreatePipe(&childInput, &input_, &inherited, 0)) return;
    if (!CreatePipe(&output_, &childOutput, &inherited, 0)) return;
    SetHandleInformation(input_, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(output_, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childInput;
    startup.hStdOutput = childOutput;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    std::wstring commandLine = L"\"" + host::wideFromUtf8(underWine(CDMARK_HOLD_BOARD)) + L"\" \"" +
                               host::wideFromUtf8(base) + L"\"";
    const bool started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &startup, &child_);
    CloseHandle(childInput);
    CloseHandle(childOutput);
    if (!started) child_ = {};
  }
  BoardHolder(const BoardHolder&) = delete;
  BoardHolder& operator=(const BoardHolder&) = delete;
  ~BoardHolder() {
    letGo();
    if (output_ != nullptr) CloseHandle(output_);
  }

  // Whether the child said it holds the board.
  bool holds() {
    if (child_.hProcess == nullptr) return false;
    std::string said;
    char piece = 0;
    DWORD read = 0;
    while (said.size() < 16 && ReadFile(output_, &piece, 1, &read, nullptr) && read == 1) {
      said += piece;
      if (piece == '\n') break;
    }
    return said == "held\n";
  }

  // Ends the child's input and waits for it to end; its exit status.
  DWORD letGo() {
    if (input_ != nullptr) CloseHandle(std::exchange(input_, nullptr));
    if (child_.hProcess == nullptr) return 126;
    WaitForSingleObject(child_.hProcess, INFINITE);
    DWORD status = 126;
    GetExitCodeProcess(child_.hProcess, &status);
    CloseHandle(child_.hProcess);
    CloseHandle(child_.hThread);
    child_ = {};
    return status;
  }

 private:
  HANDLE input_ = nullptr;
  HANDLE output_ = nullptr;
  PROCESS_INFORMATION child_{};
};

class WindowsRestoreTest : public testing::Test {
 protected:
  void SetUp() override {
    std::vector<AreaRecord> before = {boardArea("Utilities", kFlagBit1, 0),
                                      boardArea("No bit", 0x00, 0)};
    board.writeBackup(before);
    before[0].bytes[offset::areaFlags] |= kOfflineFlag;
    putInt16(before[0], offset::offlineCd, kCd);
    board.writeDatabase(before);
    backupBytes = contentsOf(board.backup());
  }

  TestBoard board;
  std::string backupBytes;
};

// Opens FAREA.DAT for reading as another program would, sharing what `share` says.
HANDLE openAsAReader(const fs::path& database, DWORD share) {
  return CreateFileW(database.wstring().c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// What a refused rename must leave: FAREA.DAT as it was, and no temporary in MWORK.
void expectRefusedAtTheRename(const FareaResult& result, const TestBoard& board,
                              const std::string& marked) {
  EXPECT_EQ(result.status, 75) << result.err;
  EXPECT_NE(result.err.find("(Error 75 at pgm-ctr: 626)"), std::string::npos) << result.err;
  EXPECT_EQ(board.databaseBytes(), marked);
  EXPECT_EQ(namesIn(board.mwork()), (std::vector<std::string>{"FAREA.002", "FAREA.DAT"}));
}

// The restore holds FAREA.DAT for its lock up to the rename of the new one over it; a cdmark run
// may take the board again as soon as it has ended.
TEST_F(WindowsRestoreTest, ReplacesTheDatabaseItHolds) {
  const FareaResult result = runFareaWords({"restore", board.base()});

  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("Taken off CD 7: area 1.\n"), std::string::npos) << result.out;
  EXPECT_EQ(board.databaseBytes(), backupBytes);
  EXPECT_EQ(contentsOf(board.backup()), backupBytes);
  EXPECT_EQ(namesIn(board.mwork()), (std::vector<std::string>{"FAREA.002", "FAREA.DAT"}));
  BoardHolder run(board.base());
  EXPECT_TRUE(run.holds());
  EXPECT_EQ(run.letGo(), 0u);
}

// A reader whose handle lets the file be replaced keeps the file it opened, whole and unchanged,
// where the host renames over open files; elsewhere its handle keeps the restore from the rename.
TEST_F(WindowsRestoreTest, AReaderThatLetsTheFileBeReplacedKeepsTheOldOne) {
  const std::string marked = board.databaseBytes();
  const bool replaces = hostReplacesOpenFiles(board.root());
  HANDLE reader =
      openAsAReader(board.database(), FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);

  const FareaResult result = runFareaWords({"restore", board.base()});
  const std::string readerSees = readThrough(reader);
  CloseHandle(reader);

  EXPECT_EQ(readerSees, marked);
  if (!replaces) {
    expectRefusedAtTheRename(result, board, marked);
    return;
  }
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(board.databaseBytes(), backupBytes);
  EXPECT_EQ(namesIn(board.mwork()), (std::vector<std::string>{"FAREA.002", "FAREA.DAT"}));
}

// A handle that lets nobody delete the file (a cdmark run's, the board software's, most
// programs') keeps the restore from the rename: a run that took the board between the restore's
// hold and its rename goes on with the database it opened.
TEST_F(WindowsRestoreTest, AHandleThatForbidsDeletionKeepsTheDatabaseAsItWas) {
  const std::string marked = board.databaseBytes();
  HANDLE reader = openAsAReader(board.database(), FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);

  const FareaResult result = runFareaWords({"restore", board.base()});
  CloseHandle(reader);

  expectRefusedAtTheRename(result, board, marked);
}

TEST_F(WindowsRestoreTest, RefusesWhileAnotherProcessHoldsTheBoardAsARunDoes) {
  const std::string marked = board.databaseBytes();
  BoardHolder run(board.base());
  ASSERT_TRUE(run.holds()) << "hold-board ended with " << run.letGo();

  const FareaResult result = runFareaWords({"restore", board.base()});

  EXPECT_EQ(result.status, 70) << result.err;
  EXPECT_NE(result.err.find("holds FAREA.DAT; nothing was restored (Error 70 at pgm-ctr: 620)"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(run.letGo(), 0u);
  EXPECT_EQ(board.databaseBytes(), marked);
  EXPECT_EQ(contentsOf(board.backup()), backupBytes);
  EXPECT_EQ(namesIn(board.mwork()), (std::vector<std::string>{"FAREA.002", "FAREA.DAT"}));
}

}  // namespace
}  // namespace cdmark::farea_test
