// The first field of an arbitrary answer line.
//
// Invariants, with s the position of the first byte that is not a blank (space, tab, line feed):
// - a line of blanks only (or empty) gives the empty field;
// - the field is the bytes of the line from just after s (a double quote at s) or from s on,
//   with nothing left out inside it;
// - a quoted field holds no double quote and ends at the next one or at the end of the line;
// - an unquoted field holds no comma, ends at the first comma or at the end of the line, and
//   keeps its trailing blanks.

#include <cstddef>
#include <cstdint>

#include "console/line_editor.h"
#include "console/text.h"
#include "fuzz_check.h"

namespace {

using cdmark::fuzz::require;

void checkQuoted(const cdmark::Text& line, std::size_t quote, const cdmark::Text& field) {
  const std::size_t from = quote + 1;
  require(line.compare(from, field.size(), field) == 0,
          "a quoted field is the bytes after its quote");
  require(field.find('"') == cdmark::Text::npos, "a quoted field holds no double quote");
  const std::size_t end = from + field.size();
  require(end == line.size() || line[end] == '"',
          "a quoted field ends at the next double quote or the end of the line");
}

void checkUnquoted(const cdmark::Text& line, std::size_t start, const cdmark::Text& field) {
  require(line.compare(start, field.size(), field) == 0,
          "an unquoted field is the bytes from its first non-blank");
  require(field.find(',') == cdmark::Text::npos, "an unquoted field holds no comma");
  const std::size_t end = start + field.size();
  require(end == line.size() || line[end] == ',',
          "an unquoted field ends at the first comma or the end of the line");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const cdmark::Text line(reinterpret_cast<const char*>(data), size);
  const cdmark::Text field = cdmark::firstField(line);
  require(field.size() <= line.size(), "the field is no longer than the line");

  const std::size_t start = line.find_first_not_of(" \t\n");
  if (start == cdmark::Text::npos) {
    require(field.empty(), "a line of blanks gives the empty field");
  } else if (line[start] == '"') {
    checkQuoted(line, start, field);
  } else {
    checkUnquoted(line, start, field);
  }
  return 0;
}
