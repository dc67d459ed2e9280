#pragma once
// farea's entry function: the command line, the one command it names, and every end of the
// run. What the command found goes to `out`, every message to `err`; main() writes them to
// standard output and standard error. Exit status: 0 when done (for diff: nothing differs),
// 1 when diff finds a difference, 2 for a rejected command line or an area the board does not
// have, 3 when restore finds FAREA.002 is no copy of this FAREA.DAT from before a run, and the
// failure code (53 for a missing file, 76 for a missing MWORK, ...) when a file
// cannot be opened or read.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/file_system.h"

namespace cdmark::farea {

namespace farea_exit_status {
inline constexpr int success = 0;
inline constexpr int differencesFound = 1;
inline constexpr int rejectedCommandLine = 2;
inline constexpr int backupNotThisBoards = 3;
}  // namespace farea_exit_status

struct FareaOutput {
  std::string out;
  std::string err;
  // Set by a caller that writes standard output as it goes: a command that has found all it
  // shows may then hand `out` on in pieces. It returns false when the text could not be
  // written. Unset, `out` holds everything until the end.
  std::function<bool(std::string_view)> writeOut;
  // Whether a piece handed on could not be written: nothing more is written after it.
  bool outWriteFailed = false;

  // Hands on what `out` holds, when there is somewhere to hand it, and empties it.
  void handOnOut();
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
