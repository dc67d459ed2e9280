// Opens a board's FAREA.DAT as a cdmark run opens it, hold included, says "held" on standard
// output, and keeps it so until its standard input ends:
//   hold-board BASE
// A second process that holds the board the way a run does, for the tests of what another
// program sees meanwhile.

#include <windows.h>

#include <string>

#include "areadb/area_file.h"
#include "host/windows/windows_file_system.h"

int main(int argc, char** argv) {
  if (argc != 2) return 125;
  cdmark::host::WindowsFileSystem files;
  cdmark::AreaFile board(files, std::string(argv[1]));
  board.openAreaFile();
  // Straight to the handle: the C library's text mode would make the line end "\r\n".
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "held\n", 5, &written, nullptr);
  char ignored[64];
  DWORD read = 0;
  while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), ignored, sizeof(ignored), &read, nullptr) &&
         read > 0) {
  }
  return 0;
}
