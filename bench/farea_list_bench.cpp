// farea list on the largest board cdmark can number (32767 areas, 128 MiB), against reading
// the file once. Four figures, each the median of several warm rounds, taken in turns: the file
// read once in 1 MiB pieces, the real farea binary listing it into a file as a table and as
// JSON, and the table listed in process. The goals: the table within 1.5 x the read, the JSON
// within 2 x, each judged on the median of the rounds' own ratios: the speed of a read from the
// page cache drifts on a shared host, and a ratio taken within one round keeps most of the
// drift out of it.
//
//   farea_list_bench [FAREA [AREAS [ROUNDS]]]

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "farea/board_file.h"
#include "farea/list_command.h"
#include "host/posix/posix_file_system.h"

extern char** environ;

namespace {

constexpr std::size_t kRecordSize = 4096;
constexpr double kTableGoal = 1.5;
constexpr double kJsonGoal = 2.0;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Every area different: names of varying length, all three states, CDs all over.
void layBoard(const std::filesystem::path& board, int areas) {
  std::filesystem::create_directories(board / "MWORK");
  std::vector<char> record(kRecordSize, ' ');
  std::ofstream out(board / "MWORK" / "FAREA.DAT", std::ios::binary | std::ios::trunc);
  for (int n = 1; n <= areas; ++n) {
    std::fill(record.begin(), record.end(), ' ');
    const std::string name = "Area " + std::to_string(n) + std::string(n % 23, '*');
    std::copy(name.begin(), name.end(), record.begin());
    record[name.size()] = '\0';
    record[1262] = static_cast<char>(n % 3 == 0 ? 0x00 : n % 3 == 1 ? 0x02 : 0x0A);
    record[1272] = static_cast<char>(n % 250);
    record[1273] = 0;
    out.write(record.data(), static_cast<std::streamsize>(record.size()));
  }
}

double readOnce(const std::filesystem::path& file) {
  std::vector<char> buffer(1 << 20);
  const auto start = Clock::now();
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) std::exit(1);
  while (::read(fd, buffer.data(), buffer.size()) > 0) {
  }
  ::close(fd);
  return secondsSince(start);
}

// Into a new file each time: ext4 flushes a file that was cut to nothing and written again when
// it is closed, which would time the disk rather than farea.
double runFareaList(const std::string& farea, const std::filesystem::path& board,
                    const std::filesystem::path& output, bool json) {
  std::filesystem::remove(output);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> words = {farea, "list", board.string()};
  if (json) words.push_back("--json");
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const auto start = Clock::now();
  pid_t child = -1;
  if (posix_spawn(&child, farea.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
    std::fprintf(stderr, "cannot start %s\n", farea.c_str());
    std::exit(1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  const double took = secondsSince(start);
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "farea list failed\n");
    std::exit(1);
  }
  return took;
}

double listInProcess(const std::filesystem::path& board, std::size_t& bytes) {
  const auto start = Clock::now();
  cdmark::host::PosixFileSystem files;
  cdmark::farea::BoardFile database(files, board.string(), cdmark::farea::BoardFileKind::database);
  std::string out;
  cdmark::farea::listAreas(database, {false, true}, out);
  bytes = out.size();
  return secondsSince(start);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string self = std::filesystem::canonical("/proc/self/exe").parent_path().string();
  const std::string farea = argc > 1 ? argv[1] : self + "/../farea";
  const int areas = argc > 2 ? std::atoi(argv[2]) : 32767;
  const int rounds = argc > 3 ? std::atoi(argv[3]) : 15;

  const auto scratch =
      std::filesystem::temp_directory_path() / ("farea-bench-" + std::to_string(::getpid()));
  const auto board = scratch / "BOARD";
  layBoard(board, areas);
  // What starting and ending farea costs on this host, with almost nothing to list.
  const auto oneAreaBoard = scratch / "ONE";
  layBoard(oneAreaBoard, 1);
  const auto database = board / "MWORK" / "FAREA.DAT";
  const auto listing = scratch / "list.txt";
  readOnce(database);  // warm: every round reads from the page cache

  std::vector<double> reads, binaryLists, jsonLists, inProcessLists, startUps;
  std::vector<double> binaryRatios, jsonRatios;
  std::size_t bytes = 0;
  for (int round = 0; round < rounds; ++round) {
    reads.push_back(readOnce(database));
    binaryLists.push_back(runFareaList(farea, board, listing, false));
    jsonLists.push_back(runFareaList(farea, board, listing, true));
    inProcessLists.push_back(listInProcess(board, bytes));
    startUps.push_back(runFareaList(farea, oneAreaBoard, listing, false));
    binaryRatios.push_back(binaryLists.back() / reads.back());
    jsonRatios.push_back(jsonLists.back() / reads.back());
  }
  const double read = median(reads);
  const double binary = median(binaryLists);
  const double json = median(jsonLists);
  const double inProcess = median(inProcessLists);
  const double startUp = median(startUps);
  const double binaryRatio = median(binaryRatios);
  const double jsonRatio = median(jsonRatios);
  std::filesystem::remove_all(scratch);

  std::printf("areas %d (%.0f MiB), %d rounds, medians:\n", areas,
              static_cast<double>(areas) * kRecordSize / (1 << 20), rounds);
  std::printf("  read the file once      %8.1f ms\n", read * 1e3);
  std::printf("  farea list > file       %8.1f ms  (%.2f x the read; a round's own: %.2f x)\n",
              binary * 1e3, binary / read, binaryRatio);
  std::printf("  farea list --json > file%8.1f ms  (%.2f x the read; a round's own: %.2f x)\n",
              json * 1e3, json / read, jsonRatio);
  std::printf("  list in process         %8.1f ms  (%.2f x the read, %zu bytes of listing)\n",
              inProcess * 1e3, inProcess / read, bytes);
  std::printf("  farea list of 1 area    %8.1f ms  (start and end of the program)\n",
              startUp * 1e3);
  const bool tableMet = binaryRatio <= kTableGoal;
  const bool jsonMet = jsonRatio <= kJsonGoal;
  std::printf("goals: farea list within %.1f x the read: %s; --json within %.1f x: %s\n",
              kTableGoal, tableMet ? "met" : "NOT met", kJsonGoal, jsonMet ? "met" : "NOT met");
  return tableMet && jsonMet ? 0 : 1;
}
