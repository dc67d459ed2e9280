#pragma once
// The screen mirrored onto a terminal: each operation's changes go out as one write, the cursor
// hidden while the cells are drawn and shown again where the model's cursor stands. A scroll of
// the model is a line feed on the terminal's last row, so everything on the terminal, the output
// of another program included, scrolls with it; what the model did not change stays as it is.

#include <optional>
#include <span>
#include <string>

#include "console/screen_display.h"
#include "host/terminal.h"

namespace cdmark {

class TerminalDisplay : public ScreenDisplay {
 public:
  explicit TerminalDisplay(host::Terminal& terminal);

  void show(const ScreenModel& screen, std::span<const ScreenChange> changes) override;
  void showCursor(const ScreenModel& screen) override;
  void finish(const ScreenModel& screen) override;

 private:
  struct Place {
    int column = 0;
    int row = 0;
    friend bool operator==(const Place&, const Place&) = default;
  };

  void appendChange(std::string& out, const ScreenModel& screen, const ScreenChange& change,
                    std::optional<Place>& terminalCursor) const;
  std::string cursorAtOutput(const ScreenModel& screen) const;

  host::Terminal& terminal_;
  // Where the last write left the visible cursor: an operation that changed nothing and left the
  // cursor there needs no write.
  std::optional<Place> shownCursor_;
};

}  // namespace cdmark
