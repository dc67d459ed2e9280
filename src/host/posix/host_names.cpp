#include "host/posix/host_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "failure/dos_errors.h"
#include "host/posix/errno_to_dos.h"

namespace cdmark::host {
namespace {

// A DOS name taken apart: whether it starts at the root, and its names in order.
struct DosPath {
  bool fromRoot = false;
  std::vector<std::string> names;
};

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upperAscii(a[i]) != upperAscii(b[i])) return false;
  }
  return true;
}

std::string upperCased(std::string name) {
  for (char& c : name) c = upperAscii(c);
  return name;
}

// Empty names (two separators in a row) are dropped, as the host drops them.
HostResult<DosPath> splitDosName(std::string_view dosName) {
  if (dosName.size() >= 2 && isAsciiLetter(dosName[0]) && dosName[1] == ':') {
    return DosError{dos_error::invalidDrive};
  }
  DosPath path;
  path.fromRoot = !dosName.empty() && isSeparator(dosName[0]);
  std::string name;
  for (const char c : dosName) {
    if (!isSeparator(c)) {
      name += c;
    } else if (!name.empty()) {
      path.names.push_back(std::move(name));
      name.clear();
    }
  }
  if (!name.empty()) path.names.push_back(std::move(name));
  return path;
}

std::string startOf(const DosPath& path) { return path.fromRoot ? "/" : ""; }

bool exists(const std::string& hostPath, int& error) {
  struct stat status {};
  if (::stat(hostPath.c_str(), &status) == 0) return true;
  error = errno;
  return false;
}

struct DirectoryCloser {
  void operator()(DIR* directory) const { ::closedir(directory); }
};

// The one entry of `directory` that is `name` but for case. An exact spelling wins (it can
// appear between the caller's look-up and this scan); two others and none exact are refused.
// The whole directory is read before a name counts as absent; a read that fails is an error.
HostResult<std::string> entryMatching(const std::string& directory, const std::string& name,
                                      ErrnoPlace place) {
  const std::unique_ptr<DIR, DirectoryCloser> entries(
      ::opendir(directory.empty() ? "." : directory.c_str()));
  if (!entries) return dosErrorForErrno(errno, ErrnoPlace::directory);
  std::string match;
  int matches = 0;
  for (;;) {
    // readdir gives null both at the end and on a failed read; only errno tells them apart.
    errno = 0;
    const dirent* entry = ::readdir(entries.get());
    if (entry == nullptr) break;
    const std::string_view entryName(entry->d_name);
    if (entryName == name) return std::string(entryName);
    if (equalIgnoringCase(entryName, name)) {
      match = entryName;
      ++matches;
    }
  }
  // A directory read only in part proves no name absent: a file created then could stand
  // beside the very entry the read never reached.
  if (errno != 0) return dosErrorForErrno(errno, ErrnoPlace::directory);
  if (matches == 0) return dosErrorForErrno(ENOENT, place);
  if (matches > 1) return DosError{dos_error::accessDenied, FailureCause::caseTwins};
  return match;
}

// `name` in `directory` as it exists on the host: the exact spelling costs one look-up and
// no scan of the directory.
HostResult<std::string> matchName(const std::string& directory, const std::string& name,
                                  ErrnoPlace place) {
  const std::string exact = HostNames::joinPath(directory, name);
  int error = 0;
  if (exists(exact, error)) return exact;
  if (error != ENOENT) return dosErrorForErrno(error, place);
  const HostResult<std::string> entry = entryMatching(directory, name, place);
  if (!entry.ok()) return entry.error();
  return HostNames::joinPath(directory, entry.value());
}

// The first `count` names of the path matched, as directories.
HostResult<std::string> matchDirectories(const DosPath& path, std::size_t count) {
  std::string directory = startOf(path);
  for (std::size_t i = 0; i < count; ++i) {
    const HostResult<std::string> next = matchName(directory, path.names[i], ErrnoPlace::directory);
    if (!next.ok()) return next.error();
    directory = next.value();
  }
  return directory;
}

}  // namespace

std::string HostNames::joinPath(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  if (directory.back() == '/') return directory + name;
  return directory + '/' + name;
}

HostResult<std::string> HostNames::literalPath(std::string_view dosName) {
  const HostResult<DosPath> path = splitDosName(dosName);
  if (!path.ok()) return path.error();
  std::string spelled = startOf(path.value());
  for (const std::string& name : path.value().names) spelled = joinPath(spelled, name);
  return spelled;
}

const std::string* HostNames::remembered(std::string_view dosName) const {
  const auto found = remembered_.find(dosName);
  return found == remembered_.end() ? nullptr : &found->second;
}

void HostNames::remember(std::string_view dosName, const std::string& hostPath) {
  if (const auto found = remembered_.find(dosName); found != remembered_.end()) {
    found->second = hostPath;
  } else {
    remembered_.emplace(dosName, hostPath);
  }
}

void HostNames::forget(std::string_view dosName) {
  if (const auto found = remembered_.find(dosName); found != remembered_.end()) {
    remembered_.erase(found);
  }
}

HostResult<std::string> HostNames::resolveExisting(std::string_view dosName) const {
  const HostResult<PlaceInDirectory> place = resolveDirectoryOf(dosName);
  if (!place.ok()) return place.error();
  if (place.value().lastName.empty()) {
    return place.value().directory.empty() ? std::string(".") : place.value().directory;
  }
  return matchName(place.value().directory, place.value().lastName, ErrnoPlace::lastName);
}

HostResult<HostNames::PlaceInDirectory> HostNames::resolveDirectoryOf(
    std::string_view dosName) const {
  const HostResult<DosPath> path = splitDosName(dosName);
  if (!path.ok()) return path.error();
  const std::vector<std::string>& names = path.value().names;
  if (names.empty()) return PlaceInDirectory{startOf(path.value()), ""};
  const HostResult<std::string> directory = matchDirectories(path.value(), names.size() - 1);
  if (!directory.ok()) return directory.error();
  return PlaceInDirectory{directory.value(), names.back()};
}

HostResult<std::string> HostNames::pathForWriting(const PlaceInDirectory& place) {
  const HostResult<std::string> existing =
      matchName(place.directory, place.lastName, ErrnoPlace::lastName);
  if (existing.ok()) return existing;
  if (existing.error().code != dosErrorForErrno(ENOENT, ErrnoPlace::lastName).code) {
    return existing.error();
  }
  return joinPath(place.directory, upperCased(place.lastName));
}

}  // namespace cdmark::host
