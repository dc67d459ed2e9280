// The sweep of temporaries that killed runs left in a board's directory: only this program's
// names, and only those of processes that have ended, are removed.

#include "host/posix/stale_temporaries.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "host/temporary_names.h"
#include "support/scoped_temp_dir.h"

namespace cdmark::host {
namespace {

namespace fs = std::filesystem;

// The number of a process that has certainly ended: a child made and waited for.
long endedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

void touch(const fs::path& file) { std::ofstream(file) << "x"; }

std::set<std::string> namesIn(const fs::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

TEST(StaleTemporariesTest, OnlyTheTemporariesOfEndedRunsAreRemoved) {
  const ScopedTempDir directory;
  const std::string ended = temporaryName(endedProcess(), 3);
  const std::string ours = temporaryName(::getpid(), 1);
  const std::string init = temporaryName(1, 1);  // runs for as long as the machine does
  const std::set<std::string> others = {"FAREA.DAT",       "FAREA.002",      "~cdmark-x-1.tmp",
                                        "~cdmark-12-.tmp", "~cdmark--4.tmp", "~cdmark-7-1.tmpx"};
  for (const std::string& name : others) touch(directory.path() / name);
  for (const std::string& name : {ended, ours, init}) touch(directory.path() / name);

  removeStaleTemporaries(directory.path().string());

  std::set<std::string> expected = others;
  expected.insert(ours);
  expected.insert(init);
  EXPECT_EQ(namesIn(directory.path()), expected);
}

TEST(StaleTemporariesTest, ADirectoryThatCannotBeOpenedIsLeftAlone) {
  const ScopedTempDir directory;
  removeStaleTemporaries((directory.path() / "missing").string());
  EXPECT_TRUE(namesIn(directory.path()).empty());
}

}  // namespace
}  // namespace cdmark::host
