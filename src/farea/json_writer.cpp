#include "farea/json_writer.h"

#include <charconv>
#include <cstdio>

#include "console/cp437.h"

namespace cdmark::json {

void JsonWriter::beforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (levels_.empty()) return;
  Level& level = levels_.back();
  if (!level.first) out_ += ',';
  if (level.onePerLine) out_ += '\n';
  level.first = false;
}

void JsonWriter::beginObject() {
  beforeValue();
  out_ += '{';
  levels_.push_back({});
}

void JsonWriter::endObject() {
  levels_.pop_back();
  out_ += '}';
}

void JsonWriter::beginArray(bool onePerLine) {
  beforeValue();
  out_ += '[';
  levels_.push_back({true, onePerLine});
}

void JsonWriter::endArray() {
  const bool onePerLine = levels_.back().onePerLine;
  const bool empty = levels_.back().first;
  levels_.pop_back();
  if (onePerLine && !empty) out_ += '\n';
  out_ += ']';
}

void JsonWriter::key(std::string_view name) {
  beforeValue();
  appendQuoted(name);
  out_ += ':';
  afterKey_ = true;
}

void JsonWriter::appendEscaped(char32_t codePoint) {
  switch (codePoint) {
    case U'"':
      out_ += "\\\"";
      return;
    case U'\\':
      out_ += "\\\\";
      return;
    default:
      break;
  }
  if (codePoint < 0x20 || codePoint == 0x7F) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(codePoint));
    out_ += escaped;
    return;
  }
  cdmark::appendUtf8(out_, codePoint);
}

namespace {

// A byte that stands for itself inside a JSON string: UTF-8 beyond ASCII and printable ASCII
// other than the quote and the backslash.
bool passesUnescaped(unsigned char byte) {
  return byte >= 0x80 || (byte >= 0x20 && byte != 0x7F && byte != '"' && byte != '\\');
}

}  // namespace

// The caller's UTF-8 passes through, a run of plain bytes at a time; only the characters JSON
// reserves are escaped.
void JsonWriter::appendQuoted(std::string_view utf8) {
  out_ += '"';
  std::size_t start = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (passesUnescaped(byte)) continue;
    out_.append(utf8, start, i - start);
    appendEscaped(byte);
    start = i + 1;
  }
  out_.append(utf8, start, utf8.size() - start);
  out_ += '"';
}

void JsonWriter::string(std::string_view utf8) {
  beforeValue();
  appendQuoted(utf8);
}

void JsonWriter::boardText(std::string_view cp437) {
  beforeValue();
  out_ += '"';
  for (const char c : cp437) {
    const auto byte = static_cast<std::uint8_t>(c);
    // Printable ASCII is its own glyph.
    if (byte < 0x80 && passesUnescaped(byte)) {
      out_ += c;
    } else {
      appendEscaped(byte == 0x00 ? char32_t{0} : glyphFor(byte));
    }
  }
  out_ += '"';
}

void JsonWriter::number(std::int64_t value) {
  beforeValue();
  char digits[24];
  const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
  out_.append(digits, end.ptr);
}

void JsonWriter::numbers(std::string_view name, const std::vector<std::int64_t>& values) {
  key(name);
  beginArray();
  for (const std::int64_t value : values) number(value);
  endArray();
}

void JsonWriter::boolean(bool value) {
  beforeValue();
  out_ += value ? "true" : "false";
}

}  // namespace cdmark::json
