#pragma once
// The screen mirrored onto a terminal: each item's changes go out as one write, the cursor
// hidden while the cells are drawn and shown again where the model's cursor stands. A scroll of
// the model is a line feed on the terminal's last row, so everything on the terminal, the output
// of another program included, scrolls with it; what the model did not change stays as it is.
//
// An operation that draws nothing (a line end, a cursor put back) is owed rather than written:
// it goes out at the front of the next item's write, or when the console is about to wait or
// hand the terminal to another program. That keeps a line of output to one write per item.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "console/screen_display.h"
#include "host/terminal.h"

namespace cdmark {

class TerminalDisplay : public ScreenDisplay {
 public:
  explicit TerminalDisplay(host::Terminal& terminal);

  void show(const ScreenModel& screen, std::span<const ScreenChange> changes) override;
  void flush(const ScreenModel& screen) override;
  void showCursor(const ScreenModel& screen) override;
  void finish(const ScreenModel& screen) override;

 private:
  struct Place {
    int column = 0;
    int row = 0;
    friend bool operator==(const Place&, const Place&) = default;
  };

  void appendChange(const ScreenModel& screen, const ScreenChange& change);
  void appendCursorAtOutput(std::string& out, const ScreenModel& screen);
  void writeOwed(const ScreenModel& screen, const std::string& before);
  const std::string& moveTo(const ScreenModel& screen, int row, int column);

  host::Terminal& terminal_;
  // Change bytes not yet written, and whether the visible cursor still has to follow the model.
  std::string owed_;
  bool cursorOwed_ = false;
  // Where the terminal's cursor stands as far as the bytes sent (and owed) go; unknown at first
  // and after another program had the terminal.
  std::optional<Place> terminalCursor_;
  // Before the terminal is handed on, and at the end, the cursor is placed whatever we believe.
  bool terminalCursorTrusted_ = true;
  // Where the last write left the visible cursor.
  std::optional<Place> shownCursor_;
  // Cursor placements from the terminal's description, made once per cell.
  std::vector<std::string> moves_;
};

}  // namespace cdmark
