#pragma once
// One console operation on the screen model, shown as the console shows it: the model's changes
// taken and handed to the display. The display tests drive their display through these.

#include <string>

#include "console/screen_display.h"
#include "console/screen_model.h"
#include "support/screen_rows.h"

namespace cdmark::testing {

inline void showChanges(ScreenModel& screen, ScreenDisplay& display) {
  const ScreenChanges changes = screen.takeChanges();
  display.show(screen, changes);
}

inline void printShown(ScreenModel& screen, ScreenDisplay& display, const std::string& text) {
  screen.putText(text);
  showChanges(screen, display);
}

inline void endLineShown(ScreenModel& screen, ScreenDisplay& display) {
  screen.endLine();
  showChanges(screen, display);
}

// For a case that needs no step before the operation it shows.
inline void nothingBefore(ScreenModel&) {}

}  // namespace cdmark::testing
