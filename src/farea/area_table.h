#pragma once
// farea list's table: a line of headings, then one row per area with its number, text1, the
// flag bits that are set, offlineCd and what a marking run would do with it, each column as
// wide as its heading or its widest entry.

#include <string>

#include "farea/area_listing.h"
#include "farea/output_pieces.h"

namespace cdmark::farea {

// Board texts as UTF-8 glyphs when `utf8`, else as printable ASCII and '?'.
void writeAreaTable(const AreaListing& listing, bool utf8, std::string& out,
                    const HandOnPiece& handOn);

}  // namespace cdmark::farea
