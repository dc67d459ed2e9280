// The least work a marking run needs on this host, as the yardstick of the full-run benchmark:
// the scan, a copy_file_range backup, and per area open, pread, pwrite when eligible, close,
// with one line per area written to the terminal. No screen model, no checks, no backup proof.
// With --sync the backup is also synced to disk before the pass, as a backup must be to
// survive a crash.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kRecordSize = 4096;
constexpr int kFlagsOffset = 1262;
constexpr int kOfflineCdOffset = 1272;

int openOrDie(const std::string& path, int flags, mode_t mode = 0) {
  const int fd = open(path.c_str(), flags | O_CLOEXEC, mode);
  if (fd < 0) {
    std::perror(path.c_str());
    std::exit(1);
  }
  return fd;
}

std::int16_t offlineCdOf(const unsigned char* record) {
  return static_cast<std::int16_t>(record[kOfflineCdOffset] | (record[kOfflineCdOffset + 1] << 8));
}

long countAndScan(const std::string& database, std::int16_t cd) {
  const int fd = openOrDie(database, O_RDWR);
  struct stat info {};
  fstat(fd, &info);
  const long count = info.st_size / kRecordSize;
  unsigned char record[kRecordSize];
  bool inUse = false;
  for (long n = 0; n < count; ++n) {
    if (pread(fd, record, kRecordSize, n * kRecordSize) != kRecordSize) break;
    inUse = inUse || offlineCdOf(record) == cd;
  }
  close(fd);
  return inUse ? -count : count;
}

void copyDatabase(const std::string& from, const std::string& to, bool sync) {
  const int in = openOrDie(from, O_RDONLY);
  const int out = openOrDie(to, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  struct stat info {};
  fstat(in, &info);
  off_t left = info.st_size;
  while (left > 0) {
    const ssize_t moved = copy_file_range(in, nullptr, out, nullptr, left, 0);
    if (moved <= 0) break;
    left -= moved;
  }
  // A backup that is still only in the page cache is lost with the power.
  if (sync) fdatasync(out);
  close(in);
  close(out);
}

void markArea(const std::string& database, long n, std::int16_t cd) {
  const int fd = openOrDie(database, O_RDWR);
  unsigned char record[kRecordSize];
  if (pread(fd, record, kRecordSize, (n - 1) * kRecordSize) == kRecordSize &&
      (record[kFlagsOffset] & 0x02) && !(record[kFlagsOffset] & 0x08)) {
    record[kFlagsOffset] |= 0x08;
    record[kOfflineCdOffset] = static_cast<unsigned char>(cd & 0xFF);
    record[kOfflineCdOffset + 1] = static_cast<unsigned char>((cd >> 8) & 0xFF);
    if (pwrite(fd, record, kRecordSize, (n - 1) * kRecordSize) != kRecordSize) std::exit(1);
  }
  close(fd);
}

}  // namespace

int main(int argc, char** argv) {
  const bool sync = argc == 4 && std::string(argv[3]) == "--sync";
  if (argc != 3 && !sync) {
    std::fprintf(stderr, "usage: floor_run BOARD CD [--sync]\n");
    return 2;
  }
  const std::string mwork = std::string(argv[1]) + "/MWORK/";
  const auto cd = static_cast<std::int16_t>(std::atoi(argv[2]));
  const int tty = openOrDie("/dev/tty", O_WRONLY);
  const long count = countAndScan(mwork + "FAREA.DAT", cd);
  copyDatabase(mwork + "FAREA.DAT", mwork + "FAREA.002", sync);
  char line[64];
  for (long n = 1; n <= (count < 0 ? -count : count); ++n) {
    const int length = std::snprintf(line, sizeof line, "Processing File Area # %ld \r\n", n);
    if (write(tty, line, static_cast<size_t>(length)) < 0) return 1;
    markArea(mwork + "FAREA.DAT", n, cd);
  }
  close(tty);
  return 0;
}
