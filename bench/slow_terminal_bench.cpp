// A whole marking run on a terminal that reads slower than the program writes: the pty read at
// a fixed pace (9600 and 2400 bytes a second, a slow serial line or remote link) and played into
// libvterm, against the same run with the pty read as fast as it comes. The time that counts is
// the time until the final screen has arrived: the program has ended and the reader has taken
// its last byte. Goals, for 4000 and 32767 areas: the final screen arrives within a quarter of
// the time showing every line at that pace would take (the fast run's bytes at that pace), or
// within twice the fast run plus half a second, whichever is more; and it is the fast run's
// final screen, cell for cell and with the cursor in the same place.
//
//   slow_terminal_bench [CDMARK [ROUNDS]]

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kRecordSize = 4096;
constexpr const char* kCd = "4321";
constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr double kShareOfEveryLine = 0.25;
constexpr double kFastRunFactor = 2.0;
constexpr double kFastRunAllowance = 0.5;
// The reader takes its share of bytes this often.
constexpr std::chrono::milliseconds kReadTick{5};

using Clock = std::chrono::steady_clock;

// What the terminal shows: every cell's characters, and the cursor.
struct Screen {
  std::vector<std::u32string> rows;
  int cursorRow = 0;
  int cursorColumn = 0;
  bool operator==(const Screen&) const = default;
};

class Emulator {
 public:
  Emulator() : terminal_(vterm_new(kRows, kColumns)) {
    vterm_set_utf8(terminal_, 1);
    vterm_screen_reset(vterm_obtain_screen(terminal_), 1);
  }
  ~Emulator() { vterm_free(terminal_); }
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  void take(const char* bytes, std::size_t length) { vterm_input_write(terminal_, bytes, length); }

  Screen screen() const {
    Screen shown;
    VTermScreen* screen = vterm_obtain_screen(terminal_);
    for (int row = 0; row < kRows; ++row) {
      std::u32string text;
      for (int column = 0; column < kColumns; ++column) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen, VTermPos{row, column}, &cell);
        text.push_back(cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]));
      }
      shown.rows.push_back(text);
    }
    VTermPos cursor{};
    vterm_state_get_cursorpos(vterm_obtain_state(terminal_), &cursor);
    shown.cursorRow = cursor.row + 1;
    shown.cursorColumn = cursor.col + 1;
    return shown;
  }

 private:
  VTerm* terminal_;
};

// Half the areas eligible, none on the benchmark's CD.
void layBoard(const std::filesystem::path& board, int areas) {
  std::filesystem::create_directories(board / "MWORK");
  std::filesystem::remove(board / "MWORK" / "FAREA.002");
  const std::string database = (board / "MWORK" / "FAREA.DAT").string();
  const int fd = ::open(database.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    std::perror(database.c_str());
    std::exit(1);
  }
  std::vector<char> record(kRecordSize, ' ');
  record[0] = 'A';
  record[1] = '\0';
  for (int area = 0; area < areas; ++area) {
    record[1262] = area % 2 == 0 ? 0x02 : 0x00;
    record[1272] = 0;
    record[1273] = 0;
    if (::write(fd, record.data(), record.size()) != kRecordSize) std::exit(1);
  }
  ::fsync(fd);
  ::close(fd);
}

struct Run {
  double secondsToFinalScreen = 0;
  std::size_t bytes = 0;
  Screen screen;
};

// Reads the pty at `bytesPerSecond` (none: as fast as it comes) until the program has ended and
// its last byte is read.
Run runAtPace(const std::string& cdmark, const std::filesystem::path& board,
              std::optional<double> bytesPerSecond) {
  winsize size{};
  size.ws_col = kColumns;
  size.ws_row = kRows;
  Emulator emulator;
  int master = -1;
  const auto start = Clock::now();
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child == 0) {
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("COMSPEC");
    execl(cdmark.c_str(), cdmark.c_str(), board.c_str(), kCd, static_cast<char*>(nullptr));
    _exit(127);
  }
  Run run;
  std::vector<char> buffer(65536);
  int status = 0;
  bool ended = false;
  for (;;) {
    std::size_t allowed = buffer.size();
    if (bytesPerSecond) {
      const std::chrono::duration<double> elapsed = Clock::now() - start;
      const double due = *bytesPerSecond * elapsed.count() - static_cast<double>(run.bytes);
      if (due < 1.0) {
        std::this_thread::sleep_for(kReadTick);
        continue;
      }
      allowed = std::min(allowed, static_cast<std::size_t>(due));
    }
    pollfd watch{master, POLLIN, 0};
    if (poll(&watch, 1, 100) > 0) {
      const ssize_t got = read(master, buffer.data(), allowed);
      // The program has ended and closed its terminal: everything it sent has been read.
      if (got <= 0) break;
      emulator.take(buffer.data(), static_cast<std::size_t>(got));
      run.bytes += static_cast<std::size_t>(got);
    } else if (ended) {
      break;
    }
    if (!ended && waitpid(child, &status, WNOHANG) == child) ended = true;
  }
  run.secondsToFinalScreen = std::chrono::duration<double>(Clock::now() - start).count();
  if (!ended) waitpid(child, &status, 0);
  close(master);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "cdmark ended with status %d\n", status);
    std::exit(1);
  }
  run.screen = emulator.screen();
  return run;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

const char* verdict(bool met) { return met ? "met" : "NOT met"; }

}  // namespace

int main(int argc, char** argv) {
  const std::string self = std::filesystem::canonical("/proc/self/exe").parent_path().string();
  const std::string cdmark = argc > 1 ? argv[1] : self + "/../cdmark";
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
  const std::filesystem::path board =
      std::filesystem::path("/dev/shm") / ("cdmark-slow-bench-" + std::to_string(getpid())) / "B";

  bool met = true;
  std::printf("%d rounds each, medians; the terminal %d x %d\n", rounds, kColumns, kRows);
  for (const int areas : {4000, 32767}) {
    std::vector<double> fastTimes;
    std::optional<Run> fast;
    for (int round = 0; round < rounds; ++round) {
      layBoard(board, areas);
      Run run = runAtPace(cdmark, board, std::nullopt);
      fastTimes.push_back(run.secondsToFinalScreen);
      fast = std::move(run);
    }
    const double fastSeconds = median(fastTimes);
    std::printf("%5d areas, fast pty: %.3f s, %zu bytes\n", areas, fastSeconds, fast->bytes);
    for (const double pace : {9600.0, 2400.0}) {
      std::vector<double> times;
      std::vector<double> bytes;
      bool sameScreen = true;
      for (int round = 0; round < rounds; ++round) {
        layBoard(board, areas);
        const Run run = runAtPace(cdmark, board, pace);
        times.push_back(run.secondsToFinalScreen);
        bytes.push_back(static_cast<double>(run.bytes));
        sameScreen = sameScreen && run.screen == fast->screen;
      }
      const double everyLine = static_cast<double>(fast->bytes) / pace;
      const double goal =
          std::max(kShareOfEveryLine * everyLine, kFastRunFactor * fastSeconds + kFastRunAllowance);
      const double took = median(times);
      const bool within = took <= goal;
      met = met && within && sameScreen;
      std::printf(
          "      %5.0f bytes/s: final screen after %.2f s, %.0f bytes (every line: %.1f s; "
          "goal %.2f s: %s; same final screen: %s)\n",
          pace, took, median(bytes), everyLine, goal, verdict(within), sameScreen ? "yes" : "NO");
    }
  }
  std::filesystem::remove_all(board.parent_path());
  std::printf("goals: %s\n", met ? "all met" : "NOT all met");
  return met ? 0 : 1;
}
