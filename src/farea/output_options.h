#pragma once
// How a farea command writes what it found: a text for people or JSON for scripts, and, for the
// text, whether the board's glyphs may go out as UTF-8.

namespace cdmark::farea {

struct OutputOptions {
  bool json = false;
  bool utf8 = true;
};

}  // namespace cdmark::farea
