#pragma once
// Ctrl+Break on Windows: the console's Ctrl+Break and the closing of its window (and the
// session's end) set the break flag through a console control handler. With processed input
// off, Ctrl+C is a key, not a control event. While another program runs, the events are the
// child's: this program ignores them, as system() does.

#include "host/break_flag.h"

namespace cdmark::host {

class WindowsConsoleControl final : public BreakFlag {
 public:
  WindowsConsoleControl();
  ~WindowsConsoleControl() override;
  WindowsConsoleControl(const WindowsConsoleControl&) = delete;
  WindowsConsoleControl& operator=(const WindowsConsoleControl&) = delete;

  bool isSet() const override;
  void clear() override;

  // For the time another program runs in the console.
  static void ignoreWhileChildRuns(bool ignoring);
  // What the handler does with one control event; true when the event is taken here.
  static bool handleEvent(unsigned long event);
};

}  // namespace cdmark::host
