#pragma once
// A small JSON reader for the tests: farea's --json output parsed back into values, so a test
// checks what a script would get rather than the spelling of the text. Strict about the grammar
// (a trailing comma, a bare word or a stray byte after the value is an error), so malformed
// output fails the test that reads it.

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace cdmark::farea_test {

class JsonValue;
using JsonArray = std::vector<JsonValue>;
using JsonObject = std::map<std::string, JsonValue>;

class JsonValue {
 public:
  using Storage = std::variant<std::nullptr_t, bool, std::int64_t, std::string,
                               std::shared_ptr<JsonArray>, std::shared_ptr<JsonObject>>;

  JsonValue() : storage_(nullptr) {}
  explicit JsonValue(Storage storage) : storage_(std::move(storage)) {}

  bool isNull() const { return std::holds_alternative<std::nullptr_t>(storage_); }
  bool boolean() const { return std::get<bool>(storage_); }
  std::int64_t number() const { return std::get<std::int64_t>(storage_); }
  // UTF-8, with \u escapes decoded (\u0000 gives a NUL byte).
  const std::string& string() const { return std::get<std::string>(storage_); }
  const JsonArray& array() const { return *std::get<std::shared_ptr<JsonArray>>(storage_); }
  const JsonObject& object() const { return *std::get<std::shared_ptr<JsonObject>>(storage_); }

  // A member of an object; throws when there is none, so a missing member fails its test.
  const JsonValue& operator[](const std::string& name) const;
  const JsonValue& operator[](std::size_t index) const { return array().at(index); }
  bool has(const std::string& name) const { return object().count(name) != 0; }

 private:
  Storage storage_;
};

struct JsonError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The one value the text holds, with only whitespace around it. Integers only: farea writes no
// fractions.
JsonValue parseJson(std::string_view text);

}  // namespace cdmark::farea_test
