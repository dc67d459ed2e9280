#pragma once
// Real files for the file tests: bytes in and out of a path, and a piece of a test run as an
// unprivileged user, since root may write any file and read any directory.

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "failure/run_end.h"

namespace cdmark::file_test {

using Bytes = std::vector<std::uint8_t>;

inline void writeBytes(const std::filesystem::path& file, const Bytes& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

inline Bytes readBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Bytes that differ from their neighbours and from the blank record's NULs and spaces.
inline Bytes patternBytes(std::size_t count, std::uint8_t seed = 1) {
  Bytes bytes(count);
  for (std::size_t i = 0; i < count; ++i) {
    bytes[i] = static_cast<std::uint8_t>((i * 7 + seed) % 251 + 1);
  }
  return bytes;
}

inline constexpr uid_t kNobody = 65534;
inline constexpr gid_t kNoGroup = 65534;

// Runs `body` in a child process, so what it does to the process (its user, its limits) ends
// with it, and returns its result: 0 to 255, or nothing when the child did not end normally.
// A failure the body raises ends the child with its failure code.
inline std::optional<int> runInChild(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    int result = 0;
    try {
      result = body();
    } catch (const Failure& failure) {
      result = static_cast<int>(failure.code);
    }
    ::_exit(result);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return std::nullopt;
  return WEXITSTATUS(status);
}

// As runInChild, with the child running as the user nobody when the tests run as root.
inline std::optional<int> runUnprivileged(const std::function<int()>& body) {
  constexpr int kCannotDrop = 254;
  const bool asRoot = ::geteuid() == 0;
  const std::optional<int> result = runInChild([&] {
    if (asRoot &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kNoGroup) != 0 || ::setuid(kNobody) != 0)) {
      return kCannotDrop;
    }
    return body();
  });
  if (result == kCannotDrop) return std::nullopt;
  return result;
}

// Lets the unprivileged user into a directory made by root.
inline void openToEveryone(const std::filesystem::path& directory) {
  std::filesystem::permissions(directory, std::filesystem::perms::all);
}

}  // namespace cdmark::file_test
