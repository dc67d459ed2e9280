#pragma once
// DOS names on a host whose names are case-sensitive. "\" and "/" both separate names; a drive
// letter is refused as an unknown drive (DOS error 15); each name on the path is matched
// without regard to case, the exact spelling first and then the one entry that differs only in
// case. Two or more such entries and no exact one are refused (DOS error 5): the program never
// guesses which file to change. The spelling looked up is the one the caller gives (the base
// path as the user typed it), never an upper-cased one: upper-casing could pick another
// directory. A directory that cannot be read is an error, never a sign that a name is absent.
// A file that has to be created gets the upper-case name.
//
// Resolved paths are remembered per DOS name, so the name of a file opened once per area is
// matched once per run, whatever the size of its directory; a remembered path that no longer
// exists is forgotten and matched again.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "host/host_result.h"

namespace cdmark::host {

class HostNames {
 public:
  // A directory on the host and a DOS name to be looked up in it.
  struct PlaceInDirectory {
    std::string directory;  // a host path; empty for the current directory
    std::string lastName;   // as the DOS name spells it
  };

  // The DOS name spelled for the host as it stands, nothing matched: the path to try first.
  static HostResult<std::string> literalPath(std::string_view dosName);
  // The host path last resolved for dosName; null when there is none. Valid until the next
  // remember or forget.
  const std::string* remembered(std::string_view dosName) const;
  void remember(std::string_view dosName, const std::string& hostPath);
  void forget(std::string_view dosName);

  // The existing file or directory that dosName names, matched name by name.
  HostResult<std::string> resolveExisting(std::string_view dosName) const;
  // The directory of dosName matched as above, and its last name still to be matched.
  HostResult<PlaceInDirectory> resolveDirectoryOf(std::string_view dosName) const;
  // The path a file written as `lastName` in `directory` gets: the spelling of the entry
  // already there, or the upper-case name when there is none.
  static HostResult<std::string> pathForWriting(const PlaceInDirectory& place);

  static std::string joinPath(const std::string& directory, const std::string& name);

 private:
  // Looked up by the caller's string_view, so a look-up copies nothing.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const {
      return std::hash<std::string_view>()(name);
    }
  };
  std::unordered_map<std::string, std::string, NameHash, std::equal_to<>> remembered_;
};

}  // namespace cdmark::host
