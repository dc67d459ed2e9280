/*
 * Builds temporary names that carry their maker's process number, and sweeps a directory of those
 * whose maker is gone. The sweep reads the number back out of each name, asks the kernel about
 * that process, and unlinks the file only when no such process exists.
 */
#include "host/stale_temporaries.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "host/host_names.h"

namespace cdmark::host {
namespace {

constexpr std::string_view kStem = "~cdmark-";
constexpr std::string_view kSuffix = ".tmp";

struct DirectoryCloser {
  void operator()(DIR* directory) const { ::closedir(directory); }
};

// The process that made a temporary of this program's naming; nothing for any other name.
std::optional<long> makerOf(std::string_view name) {
  if (!name.starts_with(kStem) || !name.ends_with(kSuffix)) return std::nullopt;
  // For "~cdmark-412-3.tmp" this leaves "412-3": maker 412, serial 3. Stem and suffix share no
  // character, so they cannot overlap and the length cannot wrap.
  const std::string_view middle = name.substr(kStem.size(), name.size() - kStem.size() - kSuffix.size());
  const std::size_t dash = middle.find('-');
  if (dash == std::string_view::npos || dash == 0) return std::nullopt;
  long processId = 0;
  const auto [end, error] = std::from_chars(middle.data(), middle.data() + dash, processId);
  // from_chars stops at the first non-digit, so "41x" would pass as 41 without the end test. Zero
  // and negative numbers are refused because kill takes them as process groups.
  if (error != std::errc() || end != middle.data() + dash || processId <= 0) return std::nullopt;
  unsigned serial = 0;
  const std::string_view rest = middle.substr(dash + 1);
  const auto [restEnd, restError] = std::from_chars(rest.data(), rest.data() + rest.size(), serial);
  if (restError != std::errc() || restEnd != rest.data() + rest.size()) return std::nullopt;
  return processId;
}

// Only a process that is certainly gone: one that runs under another user still answers EPERM.
bool hasEnded(long processId) {
  // Signal 0 delivers nothing and only tests for the process; errno counts only once kill has
  // failed.
  return processId != ::getpid() && ::kill(static_cast<pid_t>(processId), 0) != 0 && errno == ESRCH;
}

}  // namespace

std::string temporaryName(long processId, unsigned serial) {
  return std::string(kStem) + std::to_string(processId) + "-" + std::to_string(serial) +
         std::string(kSuffix);
}

void removeStaleTemporaries(const std::string& directory) {
  const std::unique_ptr<DIR, DirectoryCloser> entries(
      ::opendir(directory.empty() ? "." : directory.c_str()));
  if (!entries) return;
  // Names are gathered first, so the directory does not change while readdir walks it.
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(entries.get())) {
    const std::optional<long> maker = makerOf(entry->d_name);
    if (maker && hasEnded(*maker)) stale.emplace_back(entry->d_name);
  }
  for (const std::string& name : stale) ::unlink(HostNames::joinPath(directory, name).c_str());
}

}  // namespace cdmark::host
