// farea: looks at a bulletin board's file-area database before and after cdmark marks it.
// main() builds the real file system and writes what the run found; everything else lives in
// the library, over the same record layout and accessors that cdmark uses.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "failure/failure_codes.h"
#include "farea/farea_program.h"
#include "host/locale_codeset.h"
#include "host/make_file_system.h"
#include "host/process_environment.h"
#include "host/standard_streams.h"
#include "process/interpreter_lookup.h"
#include "process/program_arguments.h"

namespace {

int realMain(const std::vector<std::string>& words) {
  using cdmark::host::StandardStream;
  const std::unique_ptr<cdmark::host::FileSystem> files = cdmark::host::makeFileSystem();
  cdmark::farea::FareaOutput output;
  output.writeOut = [](std::string_view text) {
    return cdmark::host::writeStandardStream(StandardStream::output, text);
  };
  const cdmark::farea::FareaEnvironment environment{
      cdmark::host::localeUsesUtf8(),
      cdmark::comspecFromEnvironment(cdmark::host::environmentAtStart(),
                                     cdmark::kHostEnvironmentNames)
          .has_value()};
  const int status = cdmark::farea::runFarea(words, *files, environment, output);
  output.handOnOut();
  cdmark::host::writeStandardStream(StandardStream::error, output.err);
  // A standard output that cannot take all of it (a full disk behind a redirection) fails the
  // run with the device fault's code: a cut listing must not pass for a whole one.
  if (output.outWriteFailed) {
    cdmark::host::writeStandardStream(StandardStream::error,
                                      "farea: cannot write standard output\n");
    return static_cast<int>(cdmark::FailureCode::deviceFault);
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) { return realMain(cdmark::programArguments(argc, argv)); }
