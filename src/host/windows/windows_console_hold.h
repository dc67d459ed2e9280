#pragma once
// When the program's console closes with it, and how a key that lets it close is told apart.

#include <cstdint>

namespace cdmark::host {

// A console with no other process on it was made for this program (started from Explorer) and
// closes when it ends; one shared with a shell stays. Under wine a program started from a Unix
// terminal is alone on a console that is that terminal, which stays: no waiting there. Input
// that is no console (a pipe, a file) means a script, which must never wait for a key.
bool consoleClosesWithProgram(std::uint32_t processesOnConsole, bool inputIsConsole,
                              bool underWine);

// A key pressed, not released, and not Shift, Ctrl or Alt alone.
bool closesTheConsole(bool keyDown, std::uint16_t virtualKey);

}  // namespace cdmark::host
