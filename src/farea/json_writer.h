#pragma once
// A small JSON writer for farea's --json forms: objects, arrays, strings, integers and
// booleans, with the commas placed for the caller. A board text goes out as the UTF-8 of its
// code-page-437 glyphs, with a NUL byte as \u0000, so that every byte of the text can be told
// back from the string (0x00 and 0x20 share the blank glyph on the screen, not here).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/text.h"

namespace cdmark::json {

class JsonWriter {
 public:
  explicit JsonWriter(std::string& out) : out_(out) {}

  void beginObject();
  void endObject();
  // With onePerLine, every element starts a line of its own: one object per line for a long
  // array reads well through grep and line-by-line tools.
  void beginArray(bool onePerLine = false);
  void endArray();

  // The name of the next value inside an object.
  void key(std::string_view name);

  void string(std::string_view utf8);
  void boardText(std::string_view cp437);
  void number(std::int64_t value);
  void boolean(bool value);
  // A named array of integers inside an object.
  void numbers(std::string_view name, const std::vector<std::int64_t>& values);

 private:
  struct Level {
    bool first = true;
    bool onePerLine = false;
  };

  void beforeValue();
  void appendQuoted(std::string_view utf8);
  void appendEscaped(char32_t codePoint);
  void appendUnicodeEscape(char32_t codePoint);

  std::string& out_;
  std::vector<Level> levels_;
  bool afterKey_ = false;
};

}  // namespace cdmark::json
