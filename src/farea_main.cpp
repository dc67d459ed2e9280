// farea: looks at a bulletin board's file-area database before and after cdmark marks it.
// main() builds the real file system and writes what the run found; everything else lives in
// the library, over the same record layout and accessors that cdmark uses.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "failure/failure_codes.h"
#include "farea/farea_program.h"
#include "host/locale_codeset.h"
#include "host/posix_file_system.h"
#include "host/process_environment.h"
#include "process/interpreter_lookup.h"

namespace {

// A stream that cannot take all of it (a full disk behind a redirection) fails the run with the
// device fault's code: a cut listing must not pass for a whole one.
bool writeAll(std::FILE* stream, std::string_view bytes) {
  const std::size_t written = std::fwrite(bytes.data(), 1, bytes.size(), stream);
  return std::fflush(stream) == 0 && written == bytes.size();
}

int realMain(const std::vector<std::string>& words) {
  cdmark::host::PosixFileSystem files;
  cdmark::farea::FareaOutput output;
  const cdmark::farea::FareaEnvironment environment{
      cdmark::host::localeUsesUtf8(),
      cdmark::comspecFromEnvironment(cdmark::host::environmentAtStart()).has_value()};
  const int status = cdmark::farea::runFarea(words, files, environment, output);
  const bool outWritten = writeAll(stdout, output.out);
  writeAll(stderr, output.err);
  if (!outWritten) {
    writeAll(stderr, "farea: cannot write standard output\n");
    return static_cast<int>(cdmark::FailureCode::deviceFault);
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) { return realMain({argv + 1, argv + argc}); }
