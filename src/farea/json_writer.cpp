#include "farea/json_writer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

#include "console/cp437.h"
#include "failure/escaped_text.h"
#include "farea/decimal.h"
#include "host/utf8.h"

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
    appendUnicodeEscape(codePoint);
    return;
  }
  host::appendUtf8(out_, codePoint);
}

void JsonWriter::appendUnicodeEscape(char32_t codePoint) {
  char escaped[8];
  std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(codePoint));
  out_ += escaped;
}

namespace {

// A byte that stands for itself inside a JSON string: printable ASCII other than the quote and
// the backslash. Looked up: every key and string of a listing passes through here, some 300,000
// of them on the largest board.
constexpr std::array<bool, 256> kPassesUnescaped = [] {
  std::array<bool, 256> passes{};
  for (int byte = 0; byte < 256; ++byte) {
    passes[byte] = byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\';
  }
  return passes;
}();

bool passesUnescaped(unsigned char byte) { return kPassesUnescaped[byte]; }

bool isPlain(char c) { return passesUnescaped(static_cast<unsigned char>(c)); }

// A C1 control written as UTF-8 (U+0080 to U+009F, 0xC2 then 0x80 to 0x9F): escaped as the one
// character it is.
std::optional<char32_t> c1ControlAt(std::string_view utf8) {
  if (utf8.size() < 2 || static_cast<unsigned char>(utf8[0]) != 0xC2) return std::nullopt;
  const auto second = static_cast<unsigned char>(utf8[1]);
  if (second < 0x80 || second > 0x9F) return std::nullopt;
  return char32_t{second};
}

// Printable ASCII other than the quote and the backslash: its own glyph, and unescaped.
bool isPlainAscii(char c) { return isItsOwnGlyph(c) && isPlain(c); }

}  // namespace

// The caller's UTF-8 passes through, a run of plain bytes at a time; the characters JSON
// reserves are escaped, and so are the C1 controls and every byte that is no part of a
// well-formed UTF-8 character (as \u0080 to \u00FF, the code point of its value), so the string
// is always valid JSON and never a terminal control once decoded.
void JsonWriter::appendQuoted(std::string_view utf8) {
  out_ += '"';
  while (!utf8.empty()) {
    const auto plainEnd = std::find_if_not(utf8.begin(), utf8.end(), isPlain);
    out_.append(utf8.begin(), plainEnd);
    utf8.remove_prefix(static_cast<std::size_t>(plainEnd - utf8.begin()));
    if (utf8.empty()) break;
    if (const std::size_t character = printableUtf8Length(utf8); character > 0) {
      out_.append(utf8.substr(0, character));
      utf8.remove_prefix(character);
      continue;
    }
    const auto byte = static_cast<unsigned char>(utf8.front());
    if (const std::optional<char32_t> control = c1ControlAt(utf8)) {
      appendUnicodeEscape(*control);
      utf8.remove_prefix(2);
      continue;
    }
    if (byte >= 0x80) {
      appendUnicodeEscape(byte);
    } else {
      appendEscaped(byte);
    }
    utf8.remove_prefix(1);
  }
  out_ += '"';
}

void JsonWriter::string(std::string_view utf8) {
  beforeValue();
  appendQuoted(utf8);
}

void JsonWriter::boardText(std::string_view cp437) {
  beforeValue();
  out_ += '"';
  // Printable ASCII is its own glyph, and goes out a run at a time.
  while (!cp437.empty()) {
    const auto plainEnd = std::find_if_not(cp437.begin(), cp437.end(), isPlainAscii);
    out_.append(cp437.begin(), plainEnd);
    cp437.remove_prefix(static_cast<std::size_t>(plainEnd - cp437.begin()));
    if (cp437.empty()) break;
    const auto byte = static_cast<std::uint8_t>(cp437.front());
    appendEscaped(byte == 0x00 ? char32_t{0} : glyphFor(byte));
    cp437.remove_prefix(1);
  }
  out_ += '"';
}

void JsonWriter::number(std::int64_t value) {
  beforeValue();
  out_ += farea::Decimal(value).view();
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
