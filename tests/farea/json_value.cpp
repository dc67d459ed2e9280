/*
 * Turns a JSON text into a tree of JsonValue by recursive descent. parseJson hands the text to a
 * JsonReader, whose document() reads one element; element() picks a reader by the next character,
 * and object() and array() call it again for what they hold. The readers share one position, at_,
 * which only moves forward, and each leaves it just past what it read. The first break of the
 * grammar throws JsonError with the byte position, so no partial tree comes back.
 */
#include "farea/json_value.h"

#include "host/utf8.h"

namespace cdmark::farea_test {
namespace {

class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : text_(text) {}

  JsonValue document() {
    JsonValue value = element();
    skipWhitespace();
    if (at_ != text_.size()) fail("text after the value");
    return value;
  }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    throw JsonError(what + " at byte " + std::to_string(at_));
  }

  void skipWhitespace() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\t' || text_[at_] == '\r')) {
      ++at_;
    }
  }

  // '\0' stands for the end of the text. No token starts with it, so callers compare without a
  // bounds check and end in their own failure.
  char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }

  void expect(char c) {
    if (peek() != c) fail(std::string("expected '") + c + "'");
    ++at_;
  }

  // Moves at_ only on a match, so element() can try one word after another from the same place.
  bool literal(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  JsonValue element() {
    skipWhitespace();
    const char c = peek();
    if (c == '{') return JsonValue(object());
    if (c == '[') return JsonValue(array());
    if (c == '"') return JsonValue(string());
    if (c == '-' || (c >= '0' && c <= '9')) return JsonValue(number());
    if (literal("true")) return JsonValue(true);
    if (literal("false")) return JsonValue(false);
    if (literal("null")) return JsonValue(nullptr);
    fail("no value");
  }

  std::shared_ptr<JsonObject> object() {
    auto members = std::make_shared<JsonObject>();
    expect('{');
    skipWhitespace();
    if (peek() == '}') {
      ++at_;
      return members;
    }
    for (;;) {
      skipWhitespace();
      std::string name = string();
      skipWhitespace();
      expect(':');
      // element() has moved past the value before a duplicate name is noticed, so the position in
      // that error lies after the second value.
      if (!members->emplace(name, element()).second) fail("member " + name + " given twice");
      skipWhitespace();
      if (peek() == '}') break;
      // After a comma the loop demands another name, which is why {"a":1,} fails in string()
      // instead of closing.
      expect(',');
    }
    ++at_;
    return members;
  }

  std::shared_ptr<JsonArray> array() {
    auto elements = std::make_shared<JsonArray>();
    expect('[');
    skipWhitespace();
    if (peek() == ']') {
      ++at_;
      return elements;
    }
    for (;;) {
      elements->push_back(element());
      skipWhitespace();
      if (peek() == ']') break;
      expect(',');
    }
    ++at_;
    return elements;
  }

  std::int64_t number() {
    const std::size_t start = at_;
    if (peek() == '-') ++at_;
    if (!(peek() >= '0' && peek() <= '9')) fail("no digits");
    while (peek() >= '0' && peek() <= '9') ++at_;
    // Checked here so that 1.5 is reported as a fraction, not read as 1 with stray text behind it.
    if (peek() == '.' || peek() == 'e' || peek() == 'E') fail("a fraction");
    return std::stoll(std::string(text_.substr(start, at_ - start)));
  }

  unsigned hexDigit() {
    const char c = peek();
    ++at_;
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
    fail("a bad \\u escape");
  }

  void escape(std::string& out) {
    const char c = peek();
    ++at_;
    switch (c) {
      case '"':
        out += '"';
        return;
      case '\\':
        out += '\\';
        return;
      case '/':
        out += '/';
        return;
      case 'b':
        out += '\b';
        return;
      case 'f':
        out += '\f';
        return;
      case 'n':
        out += '\n';
        return;
      case 'r':
        out += '\r';
        return;
      case 't':
        out += '\t';
        return;
      case 'u': {
        char32_t code = 0;
        for (int i = 0; i < 4; ++i) code = code * 16 + hexDigit();
        if (code >= 0xD800 && code <= 0xDFFF) fail("a surrogate, which farea never writes");
        host::appendUtf8(out, code);
        return;
      }
      default:
        fail("a bad escape");
    }
  }

  std::string string() {
    expect('"');
    std::string out;
    for (;;) {
      // Needs its own bounds check, because the next line indexes text_ directly instead of going
      // through peek().
      if (at_ >= text_.size()) fail("an unended string");
      const char c = text_[at_++];
      if (c == '"') return out;
      if (static_cast<unsigned char>(c) < 0x20) fail("a control byte inside a string");
      if (c == '\\') {
        escape(out);
      } else {
        out += c;
      }
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

const JsonValue& JsonValue::operator[](const std::string& name) const {
  // object() throws std::bad_variant_access when this value is no object; JsonError is for an
  // object that lacks the name.
  const auto found = object().find(name);
  if (found == object().end()) throw JsonError("no member " + name);
  return found->second;
}

JsonValue parseJson(std::string_view text) { return JsonReader(text).document(); }

}  // namespace cdmark::farea_test
