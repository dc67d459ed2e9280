#pragma once
// farea list: one line per area of FAREA.DAT, with its number, text1, the flag bits that are
// set, offlineCd and what a marking run would do with it. As a table with aligned columns, or
// as one JSON array of objects, one object per line. On a board cdmark refuses whatever the CD
// number, the table says so first, and no area is one that would be marked.

#include <optional>
#include <string>

#include "farea/board_file.h"
#include "farea/board_refusal.h"
#include "farea/output_options.h"
#include "farea/output_pieces.h"

namespace cdmark::farea {

// `handOn` is called whenever the text holds a piece, once every area has been read.
void listAreas(BoardFile& database, const OutputOptions& options, std::string& out,
               const std::optional<Refusal>& refusal = std::nullopt,
               const HandOnPiece& handOn = {});

}  // namespace cdmark::farea
