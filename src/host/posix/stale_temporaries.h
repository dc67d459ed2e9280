#pragma once
// The sweep that clears away the temporary copies a killed run left behind (their names are
// host/temporary_names.h's). A temporary is named only for the instant between its sync and the
// rename over the target; a run killed in that instant (SIGKILL cannot be caught) leaves it, so
// the next copy into the same directory removes it first.

#include <string>

namespace cdmark::host {

// Removes from `directory` every temporary of this program whose process no longer runs. Names
// of running processes and every other file are left alone; a directory that cannot be read is
// left as it is, since the copy that follows reports on it.
void removeStaleTemporaries(const std::string& directory);

}  // namespace cdmark::host
