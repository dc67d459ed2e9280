#pragma once
// The control strings of the terminal on a descriptor, from its terminfo description ($TERM).
// This is the one place that includes <term.h>, whose macros (lines, columns, ...) must not
// leak into the rest of the program.

#include <optional>

#include "host/terminal.h"

namespace cdmark::host {

// A PC colour number from 0 to 7 (blue 1, green 2, red 4) as the ANSI colour number that setaf
// and setab take (red 1, green 2, blue 4).
int ansiColourForDosColour(int dosColour);

// Nothing when $TERM names no description. A description without cursor addressing gives no
// moveCursor (an empty function): such a terminal cannot mirror the screen. Any other capability
// it lacks comes as an empty string or function. `utf8` is left as it is: the locale decides it,
// not terminfo.
std::optional<TerminalControls> loadTerminfoControls(int ttyFd);

}  // namespace cdmark::host
