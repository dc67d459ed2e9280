#pragma once
// The screen mirrored onto a terminal: each item's changes go out as one write, the cursor
// hidden while the cells are drawn and shown again where the model's cursor stands. A scroll of
// the model is a line feed on the terminal's last row, so everything on the terminal, the output
// of another program included, scrolls with it; what the model did not change stays as it is.
//
// An operation that draws nothing (a line end, a cursor put back) is owed rather than written:
// it goes out at the front of the next item's write, or when the console is about to wait or
// hand the terminal to another program. That keeps a line of output to one write per item.
//
// Few bytes per item: the colours are sent when the terminal's may differ (at first, after
// another program had the terminal), the cursor is placed only where it does not already stand,
// and a line end or a scroll from a known place is a carriage return and a line feed.
//
// The model keeps its size; the terminal may be another (its size capped the model at start,
// or it was resized). What does not fit is cut, never wrapped: columns past the terminal's last
// are not drawn, and a terminal with fewer rows shows the rows around the cursor. Below a
// terminal with more rows the model's scrolls are kept to its own rows by a scroll region.
//
// The terminal never sets the pace. While it has not taken the last write, the display draws
// nothing: it notes which cells the model changed, whether it cleared and how often it
// scrolled, and once the terminal has taken everything it is given one frame with just that:
// the clear, the scrolls (line feeds on the last row, as above, so another program's output
// scrolls as it would have), then the changed cells. A terminal that keeps up gets every item;
// one that falls behind gets fewer, larger frames. Waiting for the console before a question,
// before another program and at the end, a frame is given out at once, so the last one leaves
// the terminal showing the model's screen.
//
// After another program had the terminal, its output is kept cell by cell (see ShownCells): a
// repaint then draws only the cells the program itself showed or wrote since, never clearing.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen_display.h"
#include "console/shown_cells.h"
#include "host/terminal.h"

namespace cdmark {

class TerminalDisplay : public ScreenDisplay {
 public:
  explicit TerminalDisplay(host::Terminal& terminal);

  void show(const ScreenModel& screen, const ScreenChanges& changes) override;
  void flush(const ScreenModel& screen) override;
  void showCursor(const ScreenModel& screen) override;
  void finish(const ScreenModel& screen) override;
  void repaint(const ScreenModel& screen, host::ScreenSize terminalSize) override;

 private:
  // A position on the terminal, counted from 1.
  struct Place {
    int column = 0;
    int row = 0;
    friend bool operator==(const Place&, const Place&) = default;
  };

  void appendChange(const ScreenModel& screen, const ScreenChanges& changes,
                    const ScreenChange& change);
  void appendScroll(const ScreenModel& screen);
  void appendLineFeedOnLastRow(const ScreenModel& screen);
  // Whether a line feed on the terminal scrolls its rows as the model scrolls its own.
  bool scrollsWithModel(const ScreenModel& screen) const;
  void appendText(const ScreenModel& screen, const ScreenChange& change, std::string_view text);
  void appendWholeScreen(const ScreenModel& screen);
  void appendRowAdvance(const ScreenModel& screen, const ScreenChange& change);
  void appendCursorAtOutput(std::string& out, const ScreenModel& screen);

  // While the terminal is behind: what the changes did, noted for the next frame.
  void noteWhileBehind(const ScreenModel& screen, const ScreenChanges& changes);
  void noteScroll(const ScreenModel& screen);
  // The frame of what was noted, into what is owed.
  void appendFrame(const ScreenModel& screen);
  // Every stale cell drawn from the model; just after a clear, blank ones need no drawing.
  void appendStaleCells(const ScreenModel& screen, bool justCleared);
  void appendCells(const ScreenModel& screen, int row, int first, int last, bool justCleared);
  // The cells noted over the part of the terminal the model covers.
  void fitShown(const ScreenModel& screen);
  // `before`, what is owed, `after`, the cursor placed and shown, `last`: one write.
  void writeOwed(const ScreenModel& screen, std::string_view before, std::string_view after = {},
                 std::string_view last = {});
  // Hides the cursor, with the colours when the terminal's may differ from ours.
  std::string_view beforeDrawing();
  std::string scrollRegionReset();
  const std::string& moveTo(const ScreenModel& screen, int row, int column);

  // Where a cell of the model shows on the terminal; nothing when it is cut off.
  std::optional<Place> placeOf(const ScreenModel& screen, int column, int row) const;
  Place cursorPlace(const ScreenModel& screen) const;
  // Moves the rows shown so that the cursor's row is among them; true when they moved.
  bool followCursor(const ScreenModel& screen);

  host::Terminal& terminal_;
  host::ScreenSize terminalSize_;
  // Model rows above the terminal's first row, when the terminal has fewer rows than the model.
  int hiddenRowsAbove_ = 0;
  bool scrollRegionSet_ = false;
  // Set when the changes cannot be drawn one by one: the whole screen goes out instead.
  bool wholeScreenOwed_ = false;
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
  // Cursor placements from the terminal's description, made once per cell of the model.
  std::vector<std::string> moves_;
  std::string uncachedMove_;
  // What the terminal shows, as far as the bytes given to it go.
  ShownCells shown_;
  // Set while the terminal has not taken what it was given: changes are noted, not drawn.
  bool framing_ = false;
  // Noted for the next frame: a clear, and the scrolls after it.
  bool clearOwed_ = false;
  int scrollsOwed_ = 0;
  // Whether the terminal draws in light grey on black already, as far as the bytes sent go.
  bool greyInForce_ = false;
  // The write being put together, and the controls before a drawing; kept, so their room is
  // not asked for anew every item.
  std::string out_;
  std::string before_;
};

}  // namespace cdmark
