#include "farea/json_writer.h"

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

// The caller's UTF-8 passes through; only the characters JSON reserves are escaped.
void JsonWriter::appendQuoted(std::string_view utf8) {
  out_ += '"';
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      out_ += c;
    } else {
      appendEscaped(byte);
    }
  }
  out_ += '"';
}

void JsonWriter::string(std::string_view utf8) {
  beforeValue();
  appendQuoted(utf8);
}

void JsonWriter::boardText(const Text& cp437) {
  beforeValue();
  out_ += '"';
  for (const char c : cp437) {
    const auto byte = static_cast<std::uint8_t>(c);
    appendEscaped(byte == 0x00 ? char32_t{0} : glyphFor(byte));
  }
  out_ += '"';
}

void JsonWriter::number(std::int64_t value) {
  beforeValue();
  out_ += std::to_string(value);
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
