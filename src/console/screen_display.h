#pragma once
// Where the screen model is shown: mirrored onto a terminal, or, with no terminal, kept as plain
// log lines. A display is told what each operation changed and never redraws from the model.

#include <span>

#include "console/screen_model.h"

namespace cdmark {

class ScreenDisplay {
 public:
  virtual ~ScreenDisplay() = default;

  // What one operation changed, oldest first; `screen` is the model after it.
  virtual void show(const ScreenModel& screen, std::span<const ScreenChange> changes) = 0;
  // Whatever the display still owes the screen given out, before the console waits.
  virtual void flush(const ScreenModel& screen) = 0;
  // The visible cursor put where the output stands and shown, before another program writes.
  virtual void showCursor(const ScreenModel& screen) = 0;
  // The end of the run: the cursor shown and whatever the display still holds given out.
  virtual void finish(const ScreenModel& screen) = 0;
};

}  // namespace cdmark
