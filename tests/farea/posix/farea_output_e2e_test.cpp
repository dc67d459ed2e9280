// The real farea program with its standard output on a full device: the device fault's code
// and message, and one write tried, not one for every piece of the listing.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "farea/farea_board.h"

namespace cdmark::farea_test {
namespace {

TEST(FareaOutputE2eTest, TheRealProgramOnAFullDeviceEndsWithTheDeviceFault) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full on this host";
  if (::access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  TestBoard board;
  board.writeManyAreas(3000);
  const auto errors = board.root() / "errors.txt";
  const auto trace = board.root() / "trace.txt";
  const std::string command =
      "ASAN_OPTIONS=detect_leaks=0 /usr/bin/strace -qq -e trace=write -o '" + trace.string() +
      "' '" CDMARK_FAREA_BINARY "' list '" + board.base() + "' > /dev/full 2> '" + errors.string() +
      "'";

  const int status = std::system(command.c_str());

  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 57) << contentsOf(errors);
  EXPECT_NE(contentsOf(errors).find("farea: cannot write standard output"), std::string::npos);
  std::istringstream traced(contentsOf(trace));
  int standardOutputWrites = 0;
  for (std::string line; std::getline(traced, line);) {
    if (line.rfind("write(1,", 0) == 0) ++standardOutputWrites;
  }
  EXPECT_EQ(standardOutputWrites, 1) << contentsOf(trace);
}

}  // namespace
}  // namespace cdmark::farea_test
