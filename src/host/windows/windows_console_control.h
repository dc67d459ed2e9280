#pragma once
// Ctrl+Break on Windows: the console's Ctrl+Break and the closing of its window (and the
// session's end) set the break flag through a console control handler. With processed input
// off, Ctrl+C is a key, not a control event. While another program runs, the console gives the
// events to it as well; this program keeps the break and ends the run once the child has ended.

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

  // What the handler does with one control event; true when the event is taken here.
  static bool handleEvent(unsigned long event);
};

}  // namespace cdmark::host
