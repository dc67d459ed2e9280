#pragma once
// farea's entry function: the command line, the one command it names, and every end of the
// run. What the command found goes to `out`, every message to `err`; main() writes them to
// standard output and standard error. Exit status: 0 when done (for diff: nothing differs),
// 1 when diff finds a difference, 2 for a rejected command line or an area the board does not
// have, and the failure code (53 for a missing file, 76 for a missing MWORK, ...) when a file
// cannot be opened or read.

#include <string>
#include <vector>

#include "host/file_system.h"

namespace cdmark::farea {

namespace farea_exit_status {
inline constexpr int success = 0;
inline constexpr int differencesFound = 1;
inline constexpr int rejectedCommandLine = 2;
}  // namespace farea_exit_status

struct FareaOutput {
  std::string out;
  std::string err;
};

// What farea takes from where it runs.
struct FareaEnvironment {
  bool utf8 = true;         // the board's glyphs may go out as UTF-8
  bool comspecSet = false;  // cdmark would copy through the outside interpreter COMSPEC names
};

// `words` are the arguments after the program's name.
int runFarea(const std::vector<std::string>& words, host::FileSystem& files,
             const FareaEnvironment& environment, FareaOutput& output);

}  // namespace cdmark::farea
