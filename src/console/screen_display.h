#pragma once
// Where the screen model is shown: mirrored onto a terminal, shown row by row as lines on a
// terminal that cannot place its cursor, or, with no terminal, kept as plain log lines. A
// display is told what each operation changed and redraws from the model only when the
// terminal asks for it (a resize, a continue after a stop).

#include "console/screen_model.h"
#include "host/terminal.h"

namespace cdmark {

class ScreenDisplay {
 public:
  virtual ~ScreenDisplay() = default;

  // What one operation changed, oldest first; `screen` is the model after it.
  virtual void show(const ScreenModel& screen, const ScreenChanges& changes) = 0;
  // Whatever the display still owes the screen given out, before the console waits.
  virtual void flush(const ScreenModel& screen) = 0;
  // The visible cursor put where the output stands and shown, before another program writes.
  virtual void showCursor(const ScreenModel& screen) = 0;
  // The end of the run: the cursor shown and whatever the display still holds given out; a
  // line the terminal's cursor stands in is ended, so what comes next starts on its own line.
  virtual void finish(const ScreenModel& screen) = 0;
  // The whole screen painted again on a terminal now `terminalSize` large. Displays of lines
  // have nothing to paint.
  virtual void repaint(const ScreenModel& screen, host::ScreenSize terminalSize) {
    static_cast<void>(screen);
    static_cast<void>(terminalSize);
  }
};

}  // namespace cdmark
