// A whole marking run on a large board, in a pseudo-terminal, against the least work the job
// needs on this host (floor_run). Runs alternate so both see the same machine; the board is
// laid anew before every run. Prints the median times, their ratio and the peak memory.
//
//   full_run_bench [CDMARK [FLOOR_RUN [AREAS [ROUNDS]]]]

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRecordSize = 4096;

struct RunResult {
  double seconds;
  long peakKilobytes;
  int status;
};

// Half the areas eligible (flag bit 1 set, not offline); none on the benchmark's CD. Written a
// record at a time: a board held in this process would count in the peak memory of every
// program forked from it.
void layBoard(const std::filesystem::path& board, int areas) {
  std::filesystem::create_directories(board / "MWORK");
  std::filesystem::remove(board / "MWORK" / "FAREA.002");
  std::ofstream out(board / "MWORK" / "FAREA.DAT", std::ios::binary | std::ios::trunc);
  std::vector<char> record(kRecordSize, ' ');
  record[0] = 'A';
  record[1] = '\0';
  record[1272] = 0;
  record[1273] = 0;
  for (int n = 0; n < areas; ++n) {
    record[1262] = (n % 2 == 0) ? 0x02 : 0x00;
    out.write(record.data(), kRecordSize);
  }
}

RunResult runInPty(const std::vector<std::string>& command) {
  struct winsize size {};
  size.ws_col = 80;
  size.ws_row = 25;
  int master = -1;
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child == 0) {
    std::vector<char*> argv;
    for (const auto& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    setenv("TERM", "xterm-256color", 1);
    unsetenv("COMSPEC");
    execv(argv[0], argv.data());
    _exit(127);
  }
  char buffer[65536];
  for (;;) {
    struct pollfd watch {master, POLLIN, 0};
    if (poll(&watch, 1, 100) > 0 && read(master, buffer, sizeof buffer) <= 0) break;
    int status = 0;
    struct rusage usage {};
    if (wait4(child, &status, WNOHANG, &usage) == child) {
      while (read(master, buffer, sizeof buffer) > 0) {
      }
      close(master);
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
      return {took.count(), usage.ru_maxrss, status};
    }
  }
  int status = 0;
  struct rusage usage {};
  wait4(child, &status, 0, &usage);
  close(master);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return {took.count(), usage.ru_maxrss, status};
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Comparison {
  double cdmarkSeconds;
  double floorSeconds;
  double syncedFloorSeconds;
  long cdmarkPeakKilobytes;
};

RunResult runChecked(const std::vector<std::string>& command) {
  const RunResult result = runInPty(command);
  if (result.status != 0) {
    std::fprintf(stderr, "%s ended with status %d\n", command[0].c_str(), result.status);
    std::exit(1);
  }
  return result;
}

// Rounds alternate: cdmark, the floor, the floor that also syncs its backup to disk.
Comparison compare(const std::string& cdmark, const std::string& floor, int areas, int rounds) {
  const auto board = std::filesystem::temp_directory_path() /
                     ("cdmark-bench-" + std::to_string(getpid()));
  std::vector<double> ours;
  std::vector<double> floors;
  std::vector<double> syncedFloors;
  long peak = 0;
  for (int round = 0; round < rounds; ++round) {
    layBoard(board, areas);
    const RunResult a = runChecked({cdmark, board.string(), "4321"});
    layBoard(board, areas);
    const RunResult b = runChecked({floor, board.string(), "4321"});
    layBoard(board, areas);
    const RunResult c = runChecked({floor, board.string(), "4321", "--sync"});
    ours.push_back(a.seconds);
    floors.push_back(b.seconds);
    syncedFloors.push_back(c.seconds);
    peak = std::max(peak, a.peakKilobytes);
  }
  std::filesystem::remove_all(board);
  return {median(ours), median(floors), median(syncedFloors), peak};
}

}  // namespace

int main(int argc, char** argv) {
  const std::string self = std::filesystem::canonical("/proc/self/exe").parent_path().string();
  const std::string cdmark = argc > 1 ? argv[1] : self + "/../cdmark";
  const std::string floor = argc > 2 ? argv[2] : self + "/floor_run";
  const int areas = argc > 3 ? std::atoi(argv[3]) : 32767;
  const int rounds = argc > 4 ? std::atoi(argv[4]) : 5;

  const Comparison large = compare(cdmark, floor, areas, rounds);
  const Comparison small = compare(cdmark, floor, 100, rounds);
  std::printf("areas %d, %d rounds, medians: cdmark %.3f s, floor %.3f s (%.2f x), "
              "floor with the backup synced %.3f s (%.2f x)\n",
              areas, rounds, large.cdmarkSeconds, large.floorSeconds,
              large.cdmarkSeconds / large.floorSeconds, large.syncedFloorSeconds,
              large.cdmarkSeconds / large.syncedFloorSeconds);
  std::printf("peak memory of cdmark: %ld KiB with %d areas, %ld KiB with 100 areas\n",
              large.cdmarkPeakKilobytes, areas, small.cdmarkPeakKilobytes);
  return 0;
}
