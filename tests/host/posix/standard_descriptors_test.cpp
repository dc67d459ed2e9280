/*
 * Forks a child per case, closes the listed standard descriptors there and constructs
 * StandardDescriptors, which has to fill the gaps with /dev/null. The child counts what is wrong
 * and passes the count to the parent as its exit status, 0 meaning success.
 */
#include "host/posix/standard_descriptors.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host_test_support.h"

namespace cdmark::host {
namespace {

// Compares device numbers, not paths; a descriptor that is still closed fails fstat and gives
// false.
bool isNullDevice(int fd) {
  struct stat of {};
  struct stat null {};
  return fstat(fd, &of) == 0 && stat("/dev/null", &null) == 0 && S_ISCHR(of.st_mode) &&
         of.st_rdev == null.st_rdev;
}

struct ClosedCase {
  std::string name;
  std::vector<int> closed;
};

class StandardDescriptorsTest : public testing::TestWithParam<ClosedCase> {};

// In a child, whose descriptors can be closed freely: every closed standard descriptor comes
// back on /dev/null, so the next file opened takes a number above 2; an open one is kept.
TEST_P(StandardDescriptorsTest, ClosedOnesAreOpenedOnDevNullBeforeAnyFile) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Duplicated before the closing, so descriptor 1 can be compared with the original output
    // afterwards.
    const int kept = dup(STDOUT_FILENO);
    for (const int fd : GetParam().closed) close(fd);
    const StandardDescriptors standard;
    int problems = 0;
    for (const int fd : GetParam().closed) problems += isNullDevice(fd) ? 0 : 1;
    if (kept >= 0 && std::find(GetParam().closed.begin(), GetParam().closed.end(), 1) ==
                         GetParam().closed.end()) {
      problems += isNullDevice(STDOUT_FILENO) == isNullDevice(kept) ? 0 : 1;
    }
    // open takes the lowest free number, so a result above 2 means 0, 1 and 2 are all in use; a
    // failed open, -1, also counts as a problem.
    const int file = open("/dev/zero", O_RDONLY);
    problems += file > STDERR_FILENO ? 0 : 1;
    _exit(problems);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Closed, StandardDescriptorsTest,
    testing::Values(ClosedCase{"None", {}}, ClosedCase{"StandardInput", {0}},
                    ClosedCase{"StandardOutput", {1}}, ClosedCase{"StandardError", {2}},
                    ClosedCase{"All", {0, 1, 2}}, ClosedCase{"OutputAndError", {1, 2}}),
    [](const testing::TestParamInfo<ClosedCase>& info) { return info.param.name; });

}  // namespace
}  // namespace cdmark::host
