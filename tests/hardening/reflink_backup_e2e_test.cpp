// The backup on a file system whose files can share extents: an XFS image made with reflink
// on, loop-mounted in a mount namespace of the test's own. The built-in COPY must clone the
// database (FICLONE) rather than copy its bytes, the backup must still be whole and checked,
// and the marking pass must change only the database, never the shared backup. Where the image
// cannot be made or mounted (no xfsprogs or mount, no loop devices, not root) the test says so and
// skips.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "hardening/board_image.h"
#include "hardening/real_board.h"
#include "support/scoped_temp_dir.h"

namespace cdmark::hardening {
namespace {

namespace fs = std::filesystem;

constexpr int kSkipped = 77;

// Runs inside the namespace: $1 image, $2 mount point, $3 program, $4 original database,
// $5 trace file. Exit 77 when the mount is refused.
constexpr const char* kScript = R"(
set -u
mount -o loop "$1" "$2" 2>/dev/null || exit 77
trap 'umount "$2"' EXIT
mkdir -p "$2/board/MWORK"
cp "$4" "$2/board/MWORK/FAREA.DAT"
env -u COMSPEC TERM=dumb ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o "$5" -e trace=ioctl,copy_file_range \
  "$3" "$2/board" 7 </dev/null 2>/dev/null
status=$?
[ "$status" -eq 0 ] || { echo "run ended with $status"; exit 1; }
cmp -s "$4" "$2/board/MWORK/FAREA.002" || { echo "FAREA.002 is not the database before"; exit 1; }
sync
filefrag -v "$2/board/MWORK/FAREA.002" | grep -q shared || { echo "FAREA.002 shares no extent"; exit 1; }
exit 0
)";

bool haveTool(const char* path) { return ::access(path, X_OK) == 0; }

std::string output(const std::string& command, int& status) {
  std::string text;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    status = -1;
    return text;
  }
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
  const int ended = ::pclose(pipe);
  status = WIFEXITED(ended) ? WEXITSTATUS(ended) : -1;
  return text;
}

TEST(ReflinkBackupE2eTest, TheBackupOnXfsIsAClonedWholeCopyThatTheMarkingLeavesAlone) {
  struct Tool {
    const char* path;
    const char* package;
  };
  for (const Tool& tool :
       {Tool{"/usr/sbin/mkfs.xfs", "xfsprogs"}, Tool{"/usr/bin/unshare", "util-linux"},
        Tool{"/usr/bin/mount", "mount"}, Tool{"/usr/bin/strace", "strace"},
        Tool{"/usr/sbin/filefrag", "e2fsprogs"}}) {
    if (!haveTool(tool.path))
      GTEST_SKIP() << tool.path << " is missing (Debian: " << tool.package << ")";
  }
  if (::geteuid() != 0) GTEST_SKIP() << "a loop mount needs root";
  const ScopedTempDir scratch;
  const fs::path image = scratch.path() / "xfs.img";
  const fs::path mountPoint = scratch.path() / "mnt";
  const fs::path original = scratch.path() / "FAREA.DAT";
  const fs::path trace = scratch.path() / "trace";
  const fs::path script = scratch.path() / "in-namespace.sh";
  fs::create_directory(mountPoint);
  // One eligible area among many, so most of the backup's extents stay shared after the pass.
  std::vector<Bytes> areas = {areaRecord(1, kFlagBit1, 0)};
  for (std::uint16_t n = 2; n <= 64; ++n) areas.push_back(areaRecord(n, 0, 0));
  writeBytes(original, joined(areas));
  writeBytes(script, Bytes(kScript, kScript + std::char_traits<char>::length(kScript)));

  int status = 0;
  const std::string made = output("truncate -s 320M '" + image.string() +
                                      "' && mkfs.xfs -q -m reflink=1 '" + image.string() + "' 2>&1",
                                  status);
  if (status != 0) GTEST_SKIP() << "no XFS image with reflink could be made: " << made;
  const std::string ran = output("unshare -m sh '" + script.string() + "' '" + image.string() +
                                     "' '" + mountPoint.string() + "' '" CDMARK_BINARY "' '" +
                                     original.string() + "' '" + trace.string() + "' 2>&1",
                                 status);
  if (status == kSkipped) GTEST_SKIP() << "the loop mount was refused here";
  ASSERT_EQ(status, 0) << ran;
  const Bytes calls = bytesOfFile(trace).value_or(Bytes());
  const std::string traced(calls.begin(), calls.end());
  EXPECT_NE(traced.find("FICLONE"), std::string::npos) << traced;
  EXPECT_EQ(traced.find("copy_file_range("), std::string::npos) << traced;
}

}  // namespace
}  // namespace cdmark::hardening
