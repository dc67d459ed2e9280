#pragma once
// farea list: one line per area of FAREA.DAT, with its number, text1, the flag bits that are
// set, offlineCd and what a marking run would do with it. As a table with aligned columns, or
// as one JSON array of objects, one object per line. On a board cdmark refuses whatever the CD
// number, the table says so first, and no area is one that would be marked.

#include <functional>
#include <optional>
#include <string>

#include "farea/board_file.h"
#include "farea/board_refusal.h"
#include "farea/output_options.h"

namespace cdmark::farea {

// Called, once every area has been read, whenever the text holds a piece of the table or the
// array: it may take the text so far and empty it, so the listing of the largest board
// (megabytes) is never held whole as text. Nothing is handed on before the last area is read,
// so a read that fails leaves no half listing behind.
using HandOnPiece = std::function<void()>;

void listAreas(BoardFile& database, const OutputOptions& options, std::string& out,
               const std::optional<Refusal>& refusal = std::nullopt,
               const HandOnPiece& handOn = {});

}  // namespace cdmark::farea
