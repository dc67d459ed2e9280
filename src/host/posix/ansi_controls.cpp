/*
 * Fills a TerminalControls with fixed escape sequences, and with callables that build the cursor
 * and scroll-region ones from their numbers.
 */
#include "host/posix/ansi_controls.h"

#include <string>

namespace cdmark::host {

TerminalControls ansiControls() {
  TerminalControls controls;
  controls.clearScreen = "\x1b[H\x1b[2J";
  controls.hideCursor = "\x1b[?25l";
  controls.showCursor = "\x1b[?25h";
  controls.resetAttributes = "\x1b[m";
  controls.greyOnBlack = "\x1b[37m\x1b[40m";  // ANSI white (7) on black (0): DOS light grey
  // Row 5, column 10 gives ESC[5;10H; the numbers go out unchanged, and terminals count from 1.
  controls.moveCursor = [](int row, int column) {
    return "\x1b[" + std::to_string(row) + ';' + std::to_string(column) + 'H';
  };
  controls.setScrollRegion = [](int top, int bottom) {
    return "\x1b[" + std::to_string(top) + ';' + std::to_string(bottom) + 'r';
  };
  return controls;
}

}  // namespace cdmark::host
