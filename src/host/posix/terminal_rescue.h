#pragma once
// Puts the terminal back when the program dies of a fault (SIGSEGV, SIGABRT, SIGBUS, SIGFPE,
// SIGILL): the mode found at start is restored and the cursor shown before the signal's default
// action runs, so a crash never leaves the user's shell in raw mode. Only async-signal-safe
// calls run in the handler, on copies kept in static storage.

#include <termios.h>

#include <string_view>

namespace cdmark::host {

// Takes over the fault signals until disarmed; a second arming replaces the first.
void armTerminalRescue(int ttyFd, const termios& modeToRestore, std::string_view showCursor);
// Gives the fault signals back the actions they had when armed.
void disarmTerminalRescue();

}  // namespace cdmark::host
