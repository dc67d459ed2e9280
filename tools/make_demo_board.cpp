// Makes a small sample board for trying cdmark: BOARD/MWORK/FAREA.DAT with a mix of areas that
// will be marked, areas without flag bit 1, areas already offline, and one area already on
// CD 7. `farea list BOARD` shows it.
//
//   make-demo-board BOARD
//   make-demo-board --help

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "areadb/area_fields.h"
#include "areadb/area_file.h"
#include "areadb/area_record.h"
#include "host/host_words.h"
#include "host/make_file_system.h"

namespace {

struct DemoArea {
  const char* name;
  const char* description;
  bool flagBit1;
  bool offline;
  std::int16_t offlineCd;
};

constexpr DemoArea kDemoAreas[] = {
    {"Utilities", "DOS and Windows utilities", true, false, 0},
    {"Games", "Shareware games", true, true, 3},
    {"Sysop Only", "Files for the sysop", false, false, 0},
    {"Graphics", "GIF and JPEG pictures", true, false, 0},
    {"Old Uploads", "Uploads of last year", true, false, 7},
    {"Music", "MOD and S3M music", true, true, 7},
    {"Text Files", "Articles and FAQs", true, false, 0},
    {"New Uploads", "Not yet checked", false, false, 0},
};

void writeDemoArea(cdmark::AreaFile& file, const DemoArea& area, std::int16_t n) {
  file.openAreaFile();
  cdmark::writeBlankArea(file, n);
  cdmark::Text name = area.name;
  cdmark::Text description = area.description;
  cdmark::setText1(file, name);
  cdmark::setText2(file, description);
  cdmark::setFlagBit1(file, area.flagBit1 ? 1 : 0);
  cdmark::setOfflineFlag(file, area.offline ? 1 : 0);
  cdmark::setOfflineCd(file, area.offlineCd);
  file.writeAndCloseArea(n);
}

int makeBoard(const std::string& board) {
  std::filesystem::create_directories(std::filesystem::path(board) / "MWORK");
  std::filesystem::remove(std::filesystem::path(board) / "MWORK" / "FAREA.DAT");
  std::filesystem::remove(std::filesystem::path(board) / "MWORK" / "FAREA.002");
  const std::unique_ptr<cdmark::host::FileSystem> ownFiles = cdmark::host::makeFileSystem();
  cdmark::host::FileSystem& files = *ownFiles;
  cdmark::AreaFile file(files, board);
  std::int16_t n = 1;
  for (const DemoArea& area : kDemoAreas) writeDemoArea(file, area, n++);
  const char separator = cdmark::host::kShownPathSeparator;
  std::printf("Made %s%cMWORK%cFAREA.DAT with %d areas.\n", board.c_str(), separator, separator,
              n - 1);
  return 0;
}

#ifdef _WIN32
constexpr const char* kUsage =
    "usage: make-demo-board BOARD\n"
    "Makes BOARD\\MWORK\\FAREA.DAT, a sample board of 8 areas for trying cdmark; a database\n"
    "BOARD already holds is replaced and its backup FAREA.002 removed.\n";
#else
constexpr const char* kUsage =
    "usage: make-demo-board BOARD\n"
    "Makes BOARD/MWORK/FAREA.DAT, a sample board of 8 areas for trying cdmark; a database\n"
    "BOARD already holds is replaced and its backup FAREA.002 removed.\n";
#endif

}  // namespace

int main(int argc, char** argv) {
  const std::string argument = argc == 2 ? argv[1] : "";
  if (argument == "--help" || argument == "-h" || argument == "/?") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // A board whose name starts with "-" is refused with the options: it is far likelier a
  // mistyped option than a directory, and "./-name" still names one.
  if (argc != 2 || argument.empty() || argument.front() == '-') {
    std::fputs(kUsage, stderr);
    return 2;
  }
  return makeBoard(argument);
}
