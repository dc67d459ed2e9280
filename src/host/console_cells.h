#pragma once
// A screen made of cells the host writes directly (the Windows console), rather than a stream
// of control sequences. Columns and rows count from 1 within the visible window; glyphs come as
// UTF-16, one unit per cell, always drawn light grey on black. A window made smaller than the
// screen shows what fits: cells beyond its edges are not drawn, and never wrap.

#include <string_view>

namespace cdmark::host {

class ConsoleCells {
 public:
  virtual ~ConsoleCells() = default;

  // Every cell of the window blank.
  virtual void clear() = 0;
  // The glyphs into consecutive cells of one row, from `column` on.
  virtual void writeGlyphs(int column, int row, std::u16string_view glyphs) = 0;
  // The window's rows 2 to H up one, a blank last row brought in: whatever the window shows,
  // another program's output included, scrolls with the screen.
  virtual void scrollUp() = 0;
  virtual void placeCursor(int column, int row) = 0;
  virtual void setCursorVisible(bool visible) = 0;
};

}  // namespace cdmark::host
