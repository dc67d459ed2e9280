// A whole marking run on a large board, in a pseudo-terminal, against the least work the job
// needs on this host (floor_run: the same scan, a synced, named and proved backup, and per area
// one line, an open, a read, a write when eligible and a close). Four settings: the board on
// disk or on tmpfs, and the pty drained as fast as it can be or read by libvterm as it goes
// (a terminal emulator that has to work for every byte). In each setting the two programs take
// turns, round by round, so both see the same machine; the board is laid anew and synced to
// disk before every run, outside the time. Also: the peak memory for a small and a large
// board, a one-area board against the floor on the same board (start-up and exit), and the
// system calls per area of each program, counted by strace.
//
//   full_run_bench [CDMARK [FLOOR_RUN [AREAS [ROUNDS]]]]

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

namespace {

constexpr int kRecordSize = 4096;
constexpr const char* kCd = "4321";
constexpr double kFastPtyGoal = 1.1;
constexpr double kEmulatorGoal = 1.2;
constexpr double kOneAreaGoal = 2.0;
constexpr long kPeakGoalKilobytes = 8 * 1024;
// "The same for a small board as for a large one": within the few pages a peak moves by from
// run to run, far below what any memory that grows with the areas would add.
constexpr long kPeakSameKilobytes = 512;

struct RunResult {
  double seconds;
  long peakKilobytes;
  int status;
};

enum class Reader { fast, emulator };

// The slow terminal: every byte the program sends is played into a libvterm screen.
class Emulator {
 public:
  Emulator() : terminal_(vterm_new(25, 80)) {
    vterm_set_utf8(terminal_, 1);
    vterm_screen_reset(vterm_obtain_screen(terminal_), 1);
  }
  ~Emulator() { vterm_free(terminal_); }
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;
  void take(const char* bytes, std::size_t length) { vterm_input_write(terminal_, bytes, length); }

 private:
  VTerm* terminal_;
};

// Half the areas eligible (flag bit 1 set, not offline); none on the benchmark's CD. Written a
// record at a time (a board held in this process would count in the peak memory of every
// program forked from it) and synced, so no run pays for the writeback of the last one's board.
void layBoard(const std::filesystem::path& board, int areas) {
  std::filesystem::create_directories(board / "MWORK");
  std::filesystem::remove(board / "MWORK" / "FAREA.002");
  const std::string database = (board / "MWORK" / "FAREA.DAT").string();
  const int fd = ::open(database.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    std::perror(database.c_str());
    std::exit(1);
  }
  std::vector<char> block(static_cast<std::size_t>(kRecordSize) * 256, ' ');
  int laid = 0;
  while (laid < areas) {
    const int records = std::min(areas - laid, 256);
    for (int r = 0; r < records; ++r) {
      char* record = block.data() + static_cast<std::size_t>(r) * kRecordSize;
      record[0] = 'A';
      record[1] = '\0';
      record[1262] = ((laid + r) % 2 == 0) ? 0x02 : 0x00;
      record[1272] = 0;
      record[1273] = 0;
    }
    const auto bytes = static_cast<std::size_t>(records) * kRecordSize;
    if (::write(fd, block.data(), bytes) != static_cast<ssize_t>(bytes)) std::exit(1);
    laid += records;
  }
  ::fsync(fd);
  ::close(fd);
  ::sync();
}

RunResult runInPty(const std::vector<std::string>& command, Reader reader) {
  struct winsize size {};
  size.ws_col = 80;
  size.ws_row = 25;
  std::unique_ptr<Emulator> emulator;
  if (reader == Reader::emulator) emulator = std::make_unique<Emulator>();
  int master = -1;
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child == 0) {
    std::vector<char*> argv;
    for (const auto& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("COMSPEC");
    execv(argv[0], argv.data());
    _exit(127);
  }
  char buffer[65536];
  const auto take = [&](ssize_t got) {
    if (emulator && got > 0) emulator->take(buffer, static_cast<std::size_t>(got));
  };
  int status = 0;
  struct rusage usage {};
  for (;;) {
    struct pollfd watch {master, POLLIN, 0};
    if (poll(&watch, 1, 100) > 0) {
      const ssize_t got = read(master, buffer, sizeof buffer);
      if (got <= 0) break;
      take(got);
    }
    if (wait4(child, &status, WNOHANG, &usage) == child) {
      ::fcntl(master, F_SETFL, O_NONBLOCK);
      for (ssize_t got; (got = read(master, buffer, sizeof buffer)) > 0;) take(got);
      close(master);
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
      return {took.count(), usage.ru_maxrss, status};
    }
  }
  wait4(child, &status, 0, &usage);
  close(master);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return {took.count(), usage.ru_maxrss, status};
}

RunResult runChecked(const std::vector<std::string>& command, Reader reader) {
  const RunResult result = runInPty(command, reader);
  if (!WIFEXITED(result.status) || WEXITSTATUS(result.status) != 0) {
    std::fprintf(stderr, "%s ended with status %d\n", command[0].c_str(), result.status);
    std::exit(1);
  }
  return result;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Programs {
  std::string cdmark;
  std::string floor;
};

struct Comparison {
  double cdmarkSeconds;
  double floorSeconds;
  // The median of cdmark's peaks: a single run's peak moves by a few pages from run to run.
  long cdmarkPeakKilobytes;
  double ratio() const { return cdmarkSeconds / floorSeconds; }
};

// Round by round the two take turns, and which goes first alternates as well.
Comparison compare(const Programs& programs, const std::filesystem::path& board, int areas,
                   int rounds, Reader reader) {
  std::vector<double> ours;
  std::vector<double> floors;
  std::vector<double> peaks;
  for (int round = 0; round < rounds; ++round) {
    for (int turn = 0; turn < 2; ++turn) {
      const bool cdmarkTurn = (turn == 0) == (round % 2 == 0);
      layBoard(board, areas);
      const RunResult result =
          runChecked({cdmarkTurn ? programs.cdmark : programs.floor, board.string(), kCd}, reader);
      if (cdmarkTurn) {
        ours.push_back(result.seconds);
        peaks.push_back(static_cast<double>(result.peakKilobytes));
      } else {
        floors.push_back(result.seconds);
      }
    }
  }
  return {median(ours), median(floors), static_cast<long>(median(peaks))};
}

// The calls strace -c -f counted for one run.
long systemCalls(const std::string& program, const std::filesystem::path& board, int areas,
                 const std::filesystem::path& scratch) {
  layBoard(board, areas);
  const std::string report = (scratch / "strace.txt").string();
  runChecked({"/usr/bin/strace", "-f", "-c", "-o", report, program, board.string(), kCd},
             Reader::fast);
  std::ifstream in(report);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::vector<std::string> fields;
    for (std::string word; words >> word;) fields.push_back(word);
    if (fields.size() >= 5 && fields.back() == "total") return std::atol(fields[3].c_str());
  }
  return -1;
}

const char* verdict(bool met) { return met ? "met" : "NOT met"; }

}  // namespace

int main(int argc, char** argv) {
  const std::string self = std::filesystem::canonical("/proc/self/exe").parent_path().string();
  const Programs programs{argc > 1 ? argv[1] : self + "/../cdmark",
                          argc > 2 ? argv[2] : self + "/floor_run"};
  const int areas = argc > 3 ? std::atoi(argv[3]) : 32767;
  const int rounds = argc > 4 ? std::atoi(argv[4]) : 7;
  const std::string tag = "cdmark-bench-" + std::to_string(getpid());
  const std::filesystem::path onDisk = std::filesystem::path("/var/tmp") / tag;
  const std::filesystem::path onTmpfs = std::filesystem::path("/dev/shm") / tag;

  bool met = true;
  std::printf("areas %d, half eligible, %d rounds each, medians:\n", areas, rounds);
  struct Setting {
    const char* name;
    std::filesystem::path scratch;
    Reader reader;
    double goal;
  };
  const Setting settings[] = {
      {"disk,  fast pty", onDisk, Reader::fast, kFastPtyGoal},
      {"disk,  libvterm", onDisk, Reader::emulator, kEmulatorGoal},
      {"tmpfs, fast pty", onTmpfs, Reader::fast, kFastPtyGoal},
      {"tmpfs, libvterm", onTmpfs, Reader::emulator, kEmulatorGoal},
  };
  long largePeak = 0;
  for (const Setting& setting : settings) {
    const Comparison c = compare(programs, setting.scratch / "BOARD", areas, rounds, setting.reader);
    largePeak = std::max(largePeak, c.cdmarkPeakKilobytes);
    const bool within = c.ratio() <= setting.goal;
    met = met && within;
    std::printf("  %s: cdmark %.3f s, floor %.3f s, %.2f x (goal %.1f x: %s)\n", setting.name,
                c.cdmarkSeconds, c.floorSeconds, c.ratio(), setting.goal, verdict(within));
  }

  // Start-up and exit: on disk the syncs weigh most, on tmpfs what the program does besides.
  const int oneAreaRounds = std::max(rounds * 6, 21);
  for (const auto& [name, scratch] : {std::pair{"disk ", onDisk}, std::pair{"tmpfs", onTmpfs}}) {
    const Comparison one = compare(programs, scratch / "BOARD", 1, oneAreaRounds, Reader::fast);
    const bool oneWithin = one.ratio() <= kOneAreaGoal;
    met = met && oneWithin;
    std::printf("  1 area, %s, fast pty (%d rounds): cdmark %.2f ms, floor %.2f ms, %.2f x "
                "(goal %.1f x: %s)\n",
                name, oneAreaRounds, one.cdmarkSeconds * 1e3, one.floorSeconds * 1e3, one.ratio(),
                kOneAreaGoal, verdict(oneWithin));
  }

  const Comparison small = compare(programs, onTmpfs / "BOARD", 100, rounds, Reader::fast);
  const bool peakWithin = largePeak <= kPeakGoalKilobytes &&
                          small.cdmarkPeakKilobytes <= kPeakGoalKilobytes &&
                          largePeak <= small.cdmarkPeakKilobytes + kPeakSameKilobytes;
  met = met && peakWithin;
  std::printf("peak memory of cdmark (median of the runs): %ld KiB with %d areas, %ld KiB with "
              "100 areas (goal at most %ld KiB and within %ld KiB of each other: %s)\n",
              largePeak, areas, small.cdmarkPeakKilobytes, kPeakGoalKilobytes,
              kPeakSameKilobytes, verdict(peakWithin));

  if (::access("/usr/bin/strace", X_OK) == 0) {
    const auto board = onTmpfs / "BOARD";
    const long oursLarge = systemCalls(programs.cdmark, board, areas, onTmpfs);
    const long oursOne = systemCalls(programs.cdmark, board, 1, onTmpfs);
    const long floorLarge = systemCalls(programs.floor, board, areas, onTmpfs);
    const long floorOne = systemCalls(programs.floor, board, 1, onTmpfs);
    const double perArea = static_cast<double>(oursLarge - oursOne) / (areas - 1);
    const double floorPerArea = static_cast<double>(floorLarge - floorOne) / (areas - 1);
    std::printf("system calls (strace -c -f): cdmark %ld with %d areas, %ld with 1 (%.2f per "
                "area); floor %ld and %ld (%.2f per area)\n",
                oursLarge, areas, oursOne, perArea, floorLarge, floorOne, floorPerArea);
  } else {
    std::printf("system calls: strace not found, not counted\n");
  }

  std::filesystem::remove_all(onDisk);
  std::filesystem::remove_all(onTmpfs);
  std::printf("goals: %s\n", met ? "all met" : "NOT all met");
  return met ? 0 : 1;
}
