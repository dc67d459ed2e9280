// The least work a marking run needs on this host when its backup is made durable and proved
// as cdmark's must be: the yardstick of the full-run benchmark. It scans every record for the
// CD number, copies the database into a nameless file beside it, syncs that, gives it a name,
// renames it over FAREA.002, syncs the directory and compares the copy with the original; then
// per area it writes one line to the terminal, opens the database, reads the record, writes it
// back when it is eligible (in two pieces, the flags byte last, so that no part of the record
// that lands alone leaves it flagged offline beside its old CD) and closes it; after the last
// record written, one fdatasync of the database puts the marks on disk before the run ends. No
// screen model, no name mapping, no failure report.
//
//   floor_run BOARD CD

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kRecordSize = 4096;
constexpr int kFlagsOffset = 1262;
constexpr int kOfflineCdOffset = 1272;
constexpr std::size_t kBlockBytes = 1 << 20;

[[noreturn]] void die(const std::string& what) {
  std::perror(what.c_str());
  std::exit(1);
}

int openOrDie(const std::string& path, int flags, mode_t mode = 0) {
  const int fd = open(path.c_str(), flags | O_CLOEXEC, mode);
  if (fd < 0) die(path);
  return fd;
}

std::int16_t offlineCdOf(const unsigned char* record) {
  return static_cast<std::int16_t>(record[kOfflineCdOffset] | (record[kOfflineCdOffset + 1] << 8));
}

// The count and the scan, read in large blocks; every record is looked at.
long countAndScan(const std::string& database, std::int16_t cd, bool& inUse) {
  const int fd = openOrDie(database, O_RDONLY);
  struct stat info {};
  if (fstat(fd, &info) != 0) die("fstat");
  const long count = info.st_size / kRecordSize;
  std::vector<unsigned char> block(kBlockBytes);
  inUse = false;
  for (off_t offset = 0; offset < static_cast<off_t>(count) * kRecordSize;) {
    const ssize_t got = pread(fd, block.data(), block.size(), offset);
    if (got <= 0) die("pread");
    for (ssize_t at = 0; at + kRecordSize <= got; at += kRecordSize) {
      inUse = inUse || offlineCdOf(block.data() + at) == cd;
    }
    offset += got;
  }
  close(fd);
  return count;
}

void copyInto(int in, int out, off_t size) {
  off_t left = size;
  while (left > 0) {
    const ssize_t moved = copy_file_range(in, nullptr, out, nullptr, static_cast<size_t>(left), 0);
    if (moved <= 0) die("copy_file_range");
    left -= moved;
  }
}

bool sameContents(int a, int b) {
  std::vector<unsigned char> ours(kBlockBytes);
  std::vector<unsigned char> theirs(kBlockBytes);
  for (off_t offset = 0;; offset += static_cast<off_t>(kBlockBytes)) {
    const ssize_t x = pread(a, ours.data(), kBlockBytes, offset);
    const ssize_t y = pread(b, theirs.data(), kBlockBytes, offset);
    if (x < 0 || y < 0) die("pread");
    if (x != y) return false;
    if (x == 0) return true;
    if (std::memcmp(ours.data(), theirs.data(), static_cast<size_t>(x)) != 0) return false;
  }
}

// A nameless copy, synced before it gets a name, renamed into place, the rename made durable,
// and then compared with the original byte for byte.
void backUp(const std::string& mwork) {
  const int in = openOrDie(mwork + "FAREA.DAT", O_RDONLY);
  const int out = openOrDie(mwork, O_TMPFILE | O_RDWR, 0644);
  struct stat info {};
  if (fstat(in, &info) != 0) die("fstat");
  copyInto(in, out, info.st_size);
  if (fdatasync(out) != 0) die("fdatasync");
  const std::string self = "/proc/self/fd/" + std::to_string(out);
  const std::string temporary = mwork + "~floor.tmp";
  if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) != 0) {
    die("linkat");
  }
  close(out);
  if (rename(temporary.c_str(), (mwork + "FAREA.002").c_str()) != 0) die("rename");
  const int directory = openOrDie(mwork, O_RDONLY | O_DIRECTORY);
  if (fsync(directory) != 0) die("fsync");
  close(directory);
  const int copy = openOrDie(mwork + "FAREA.002", O_RDONLY);
  if (!sameContents(in, copy)) {
    std::fprintf(stderr, "the backup differs\n");
    std::exit(1);
  }
  close(copy);
  close(in);
}

// True when the area was written back.
bool markArea(const std::string& database, long n, std::int16_t cd) {
  const int fd = openOrDie(database, O_RDWR);
  unsigned char record[kRecordSize];
  if (pread(fd, record, kRecordSize, (n - 1) * kRecordSize) != kRecordSize) die("pread");
  if ((record[kFlagsOffset] & 0x02) && !(record[kFlagsOffset] & 0x08)) {
    record[kFlagsOffset] |= 0x08;
    record[kOfflineCdOffset] = static_cast<unsigned char>(cd & 0xFF);
    record[kOfflineCdOffset + 1] = static_cast<unsigned char>((cd >> 8) & 0xFF);
    const off_t place = (n - 1) * kRecordSize;
    constexpr int kAfterFlags = kFlagsOffset + 1;
    if (pwrite(fd, record + kAfterFlags, kRecordSize - kAfterFlags, place + kAfterFlags) !=
        kRecordSize - kAfterFlags) {
      die("pwrite");
    }
    if (pwrite(fd, record, kAfterFlags, place) != kAfterFlags) die("pwrite");
    close(fd);
    return true;
  }
  close(fd);
  return false;
}

void syncMarks(const std::string& database) {
  const int fd = openOrDie(database, O_RDWR);
  if (fdatasync(fd) != 0) die("fdatasync");
  close(fd);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: floor_run BOARD CD\n");
    return 2;
  }
  const std::string mwork = std::string(argv[1]) + "/MWORK/";
  const std::string database = mwork + "FAREA.DAT";
  const auto cd = static_cast<std::int16_t>(std::atoi(argv[2]));
  const int tty = openOrDie("/dev/tty", O_WRONLY);
  bool inUse = false;
  const long count = countAndScan(database, cd, inUse);
  if (inUse) {
    std::fprintf(stderr, "CD %d is in use on this board\n", cd);
    return 1;
  }
  backUp(mwork);
  char line[64];
  bool marked = false;
  for (long n = 1; n <= count; ++n) {
    const int length = std::snprintf(line, sizeof line, "\r\nProcessing File Area # %ld ", n);
    if (write(tty, line, static_cast<size_t>(length)) != length) die("write");
    marked = markArea(database, n, cd) || marked;
  }
  if (marked) syncMarks(database);
  if (write(tty, "\r\n", 2) != 2) die("write");
  close(tty);
  return 0;
}
