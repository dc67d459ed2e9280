#pragma once
// The controls nearly every terminal in use understands (ECMA-48 and the DEC private modes of
// the VT220 and xterm), for a terminal whose $TERM names no terminfo description: a terminal
// that the local terminfo does not know is still a terminal.

#include "host/terminal.h"

namespace cdmark::host {

// `utf8` is left at its default: the locale decides it.
TerminalControls ansiControls();

}  // namespace cdmark::host
