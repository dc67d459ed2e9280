// Arbitrary DOS names mapped onto a small directory tree on the host.
//
// The tree is made once, in a fresh temporary directory that becomes the current one: a board
// (BOARD/MWORK with FAREA.DAT and FAREA.002), a second spelling of it (Board), two names that
// differ only in case (mixed/Case.txt, mixed/CASE.TXT), lower-case names, names with blanks.
// Each input is one DOS name.
//
// Invariants, for every name:
// - no crash;
// - a name that starts with a drive letter is refused as an unknown drive (DOS error 15);
// - every path the mapping gives names the same names as the DOS name, in order, differing at
//   most in the case of A to Z: the mapping never adds, drops or reorders a name, so it never
//   climbs out of the directory the name starts from unless the name itself says ".."; and a
//   name that does not start at the root gives a path that does not either;
// - the literal spelling keeps every byte of each name;
// - an existing file or directory that the mapping finds is there on the host, "." and ".."
//   included (after a file they name nothing, and the mapping must say so).
// The host uses a path up to its first NUL byte, as DOS ends a name at its first NUL; the
// existence check does the same.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "fuzz_check.h"
#include "host/host_result.h"
#include "host/posix/host_names.h"

namespace {

using cdmark::fuzz::require;
using cdmark::host::HostNames;
using cdmark::host::HostResult;

constexpr int kDosInvalidDrive = 15;

// The tree the names are mapped onto, removed again when the fuzzer exits.
class NameTree {
 public:
  NameTree() {
    std::random_device seed;
    const auto base = std::filesystem::temp_directory_path();
    do {
      root_ = base / ("cdmark-fuzz-names-" + std::to_string(seed()));
    } while (!std::filesystem::create_directory(root_));
    for (const char* directory :
         {"BOARD/MWORK", "Board/MWORK", "mixed", "lower/mwork", "Dir With Space/Sub Dir"}) {
      std::filesystem::create_directories(root_ / directory);
    }
    for (const char* file : {"BOARD/MWORK/FAREA.DAT", "BOARD/MWORK/FAREA.002",
                             "Board/MWORK/farea.dat", "mixed/Case.txt", "mixed/CASE.TXT",
                             "lower/mwork/farea.dat", "Dir With Space/Sub Dir/a.b.c"}) {
      std::ofstream(root_ / file) << "x";
    }
    std::filesystem::current_path(root_);
  }
  ~NameTree() {
    std::error_code ignored;
    std::filesystem::current_path(root_.parent_path(), ignored);
    std::filesystem::remove_all(root_, ignored);
  }
  NameTree(const NameTree&) = delete;
  NameTree& operator=(const NameTree&) = delete;

 private:
  std::filesystem::path root_;
};

char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool sameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upperAscii(a[i]) != upperAscii(b[i])) return false;
  }
  return true;
}

// The names of a path between its separators, empty ones (two separators in a row) left out.
std::vector<std::string> namesOf(std::string_view path, std::string_view separators) {
  std::vector<std::string> names;
  std::string name;
  for (const char c : path) {
    if (separators.find(c) == std::string_view::npos) {
      name += c;
    } else if (!name.empty()) {
      names.push_back(std::move(name));
      name.clear();
    }
  }
  if (!name.empty()) names.push_back(std::move(name));
  return names;
}

struct DosName {
  explicit DosName(std::string_view spelled)
      : text(spelled),
        names(namesOf(spelled, "\\/")),
        fromRoot(!spelled.empty() && (spelled[0] == '\\' || spelled[0] == '/')),
        hasDrive(spelled.size() >= 2 && spelled[1] == ':' &&
                 ((spelled[0] >= 'a' && spelled[0] <= 'z') ||
                  (spelled[0] >= 'A' && spelled[0] <= 'Z'))) {}

  std::string text;
  std::vector<std::string> names;
  bool fromRoot;
  bool hasDrive;
};

void checkSameNames(const DosName& dos, const std::string& hostPath, bool exactCase) {
  const std::vector<std::string> hostNames = namesOf(hostPath, "/");
  if (dos.names.empty()) {
    // The directory the name starts from.
    require(hostPath == (dos.fromRoot ? "/" : "."),
            "a name of separators only maps to where it starts");
    return;
  }
  require(hostNames.size() == dos.names.size(), "the mapping keeps the number of names");
  for (std::size_t i = 0; i < hostNames.size(); ++i) {
    require(exactCase ? hostNames[i] == dos.names[i]
                      : sameIgnoringAsciiCase(hostNames[i], dos.names[i]),
            "the mapping changes a name in the case of its letters at most");
  }
  require(dos.fromRoot == (hostPath.front() == '/'),
          "a name starts at the root exactly when its path does");
}

bool existsOnHost(const std::string& hostPath) {
  std::error_code error;
  return std::filesystem::exists(hostPath.substr(0, hostPath.find('\0')), error);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static NameTree tree;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const DosName dos(std::string_view(reinterpret_cast<const char*>(data), size));
  HostNames names;

  const HostResult<std::string> guess = HostNames::literalPath(dos.text);
  if (dos.hasDrive) {
    require(!guess.ok() && guess.error().code == kDosInvalidDrive,
            "a drive letter is refused as an unknown drive");
    require(!names.resolveExisting(dos.text).ok(), "a drive letter is refused by every look-up");
    return 0;
  }
  require(guess.ok(), "a name without a drive has a literal spelling");
  if (!dos.names.empty()) checkSameNames(dos, guess.value(), true);

  const HostResult<std::string> existing = names.resolveExisting(dos.text);
  if (existing.ok()) {
    checkSameNames(dos, existing.value(), false);
    require(dos.names.empty() || existsOnHost(existing.value()), "what the mapping finds exists");
  }

  const HostResult<HostNames::PlaceInDirectory> place = names.resolveDirectoryOf(dos.text);
  if (place.ok() && !place.value().lastName.empty()) {
    const HostResult<std::string> forWriting = HostNames::pathForWriting(place.value());
    if (forWriting.ok()) checkSameNames(dos, forWriting.value(), false);
  }
  return 0;
}
