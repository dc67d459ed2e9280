#include "host/posix/stale_temporaries.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "host/posix/host_names.h"
#include "host/temporary_names.h"

namespace cdmark::host {
namespace {

struct DirectoryCloser {
  void operator()(DIR* directory) const { ::closedir(directory); }
};

// Only a process that is certainly gone: one that runs under another user still answers EPERM.
// A number past every pid_t names no process this host could have had, so its file is left.
bool hasEnded(TemporaryMaker processId) {
  if (processId > static_cast<TemporaryMaker>(std::numeric_limits<pid_t>::max())) return false;
  const auto process = static_cast<pid_t>(processId);
  return process != ::getpid() && ::kill(process, 0) != 0 && errno == ESRCH;
}

}  // namespace

void removeStaleTemporaries(const std::string& directory) {
  const std::unique_ptr<DIR, DirectoryCloser> entries(
      ::opendir(directory.empty() ? "." : directory.c_str()));
  if (!entries) return;
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(entries.get())) {
    const std::optional<TemporaryMaker> maker = makerOfTemporary(entry->d_name);
    if (maker && hasEnded(*maker)) stale.emplace_back(entry->d_name);
  }
  for (const std::string& name : stale) ::unlink(HostNames::joinPath(directory, name).c_str());
}

}  // namespace cdmark::host
