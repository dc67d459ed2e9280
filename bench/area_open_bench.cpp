// The marking pass opens, reads and closes FAREA.DAT once per area: up to 32767 times a run.
// This measures that loop through AreaFile and the POSIX file system against the same loop
// written directly on open/pread/close, in three layouts of the board's directory:
//   upper    exact upper-case names on disk (UPPER/MWORK/FAREA.DAT)
//   lower    lower-case names on disk (lower/mwork/farea.dat)
//   crowded  lower-case names among 10,000 other files in mwork
// All three name one file (hard links), so each loop reads the same cached pages.
//
// Usage: area_open_bench [parent directory] [records]
// The files go in a fresh directory below the parent (the system's temporary directory by
// default), removed again at the end.

#include <fcntl.h>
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

#include "areadb/area_file.h"
#include "host/posix/posix_file_system.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kRecordSize = 4096;
constexpr int kDefaultRecords = 32767;
constexpr int kOtherFiles = 10000;
constexpr int kRounds = 7;

struct Layout {
  const char* name;
  std::string basePath;  // as the operator would give it, relative to the bench directory
  fs::path hostFile;     // the file as it is spelled on disk
};

void writeDatabase(const fs::path& file, int records) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  std::vector<char> record(kRecordSize);
  for (int n = 1; n <= records; ++n) {
    std::fill(record.begin(), record.end(), static_cast<char>(n % 251));
    out.write(record.data(), static_cast<std::streamsize>(record.size()));
  }
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", file.c_str());
    std::exit(1);
  }
}

std::vector<Layout> makeLayouts(int records) {
  fs::create_directories("UPPER/MWORK");
  fs::create_directories("lower/mwork");
  fs::create_directories("crowded/mwork");
  writeDatabase("UPPER/MWORK/FAREA.DAT", records);
  fs::create_hard_link("UPPER/MWORK/FAREA.DAT", "lower/mwork/farea.dat");
  fs::create_hard_link("UPPER/MWORK/FAREA.DAT", "crowded/mwork/farea.dat");
  for (int i = 0; i < kOtherFiles; ++i) {
    std::ofstream(fs::path("crowded/mwork") / ("file" + std::to_string(i) + ".dat"));
  }
  return {{"upper", "UPPER", "UPPER/MWORK/FAREA.DAT"},
          {"lower", "lower", "lower/mwork/farea.dat"},
          {"crowded", "crowded", "crowded/mwork/farea.dat"}};
}

// What the marking pass would do without any of the program around it.
std::uint64_t directLoop(const fs::path& file, int records) {
  std::vector<std::uint8_t> record(kRecordSize);
  std::uint64_t sum = 0;
  for (int n = 1; n <= records; ++n) {
    const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) std::exit(2);
    const auto offset = static_cast<off_t>(n - 1) * static_cast<off_t>(kRecordSize);
    if (::pread(fd, record.data(), record.size(), offset) < 0) std::exit(3);
    ::close(fd);
    sum += record[0];
  }
  return sum;
}

// The same loop as the marking pass runs it, a fresh file system each round as in a run.
std::uint64_t areaFileLoop(const std::string& basePath, int records) {
  cdmark::host::PosixFileSystem files;
  cdmark::AreaFile area(files, basePath);
  std::uint64_t sum = 0;
  for (int n = 1; n <= records; ++n) {
    area.openAndReadArea(static_cast<std::int16_t>(n));
    sum += area.sharedRecord()->bytes[0];
    area.closeAreaFile();
  }
  return sum;
}

template <typename Loop>
double secondsOf(Loop loop, std::uint64_t& sum) {
  const auto start = Clock::now();
  sum = loop();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int records = argc > 2 ? std::atoi(argv[2]) : kDefaultRecords;
  if (records < 1 || records > kDefaultRecords) {
    std::fprintf(stderr, "records must lie in 1 to 32767\n");
    return 1;
  }
  const fs::path parent = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
  const fs::path directory =
      fs::absolute(parent / ("area_open_bench-" + std::to_string(::getpid())));
  fs::create_directories(directory);
  fs::current_path(directory);
  const std::vector<Layout> layouts = makeLayouts(records);

  std::printf("%d records, %d rounds, median per loop\n", records, kRounds);
  std::printf("%-8s %12s %12s %10s %10s %7s\n", "layout", "direct ms", "AreaFile ms", "direct us",
              "AreaFile us", "ratio");
  bool withinGoal = true;
  for (const Layout& layout : layouts) {
    std::vector<double> direct;
    std::vector<double> ours;
    std::uint64_t directSum = 0;
    std::uint64_t ourSum = 0;
    directLoop(layout.hostFile, records);  // warm the caches
    areaFileLoop(layout.basePath, records);
    for (int round = 0; round < kRounds; ++round) {
      direct.push_back(secondsOf([&] { return directLoop(layout.hostFile, records); }, directSum));
      ours.push_back(secondsOf([&] { return areaFileLoop(layout.basePath, records); }, ourSum));
    }
    if (directSum != ourSum) {
      std::fprintf(stderr, "%s: the two loops read different bytes\n", layout.name);
      return 4;
    }
    const double d = median(direct);
    const double o = median(ours);
    std::printf("%-8s %12.1f %12.1f %10.2f %10.2f %7.3f\n", layout.name, d * 1e3, o * 1e3,
                d * 1e6 / records, o * 1e6 / records, o / d);
    withinGoal = withinGoal && o / d <= 1.3;
  }
  std::printf("goal (AreaFile within 1.3 x of direct in every layout): %s\n",
              withinGoal ? "met" : "NOT met");
  fs::current_path(parent);
  fs::remove_all(directory);
  return withinGoal ? 0 : 5;
}
