// Text fields of a record: encoding arbitrary texts and decoding arbitrary field bytes.
//
// Input: the first byte chooses the field size N (1 to 255, or 2822 for 0xFF, the filler's
// size); the rest is the text, and also, as it stands, the bytes of a field to decode.
//
// Invariants:
// - encoding writes only inside its field (guard bytes on both sides stay as they were);
// - the field holds the text cut to N - 1 bytes, one NUL, then spaces to its end;
// - decoding what was encoded gives the text cut to N - 1, without its trailing spaces and NULs
//   and then without its leading spaces;
// - decoding arbitrary field bytes gives the bytes between leading spaces and trailing spaces
//   and NULs, nothing else removed, and that text survives being encoded and decoded again.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "areadb/area_record.h"
#include "console/text.h"
#include "fuzz_check.h"

namespace {

using cdmark::fuzz::require;

constexpr std::size_t kGuard = 16;
constexpr std::uint8_t kGuardByte = 0xA5;
constexpr std::size_t kFillerSize = 2822;

bool isSpaceOrNul(char c) { return c == ' ' || c == '\0'; }

// What a text read back from a field of `size` bytes is, once written.
cdmark::Text afterWriteAndRead(const cdmark::Text& text, std::size_t size) {
  cdmark::Text kept = text.substr(0, size - 1);
  while (!kept.empty() && isSpaceOrNul(kept.back())) kept.pop_back();
  kept.erase(0, std::min(kept.find_first_not_of(' '), kept.size()));
  return kept;
}

cdmark::Text encodedAndDecoded(const cdmark::Text& text, std::size_t size) {
  std::vector<std::uint8_t> buffer(kGuard + size + kGuard, kGuardByte);
  const std::span<std::uint8_t> field(buffer.data() + kGuard, size);
  cdmark::encodeTextField(field, text);

  require(std::all_of(buffer.begin(), buffer.begin() + kGuard,
                      [](std::uint8_t b) { return b == kGuardByte; }) &&
              std::all_of(buffer.end() - kGuard, buffer.end(),
                          [](std::uint8_t b) { return b == kGuardByte; }),
          "encoding writes nothing outside its field");
  const std::size_t length = std::min(text.size(), size - 1);
  require(
      std::equal(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length), field.begin(),
                 [](char t, std::uint8_t f) { return static_cast<std::uint8_t>(t) == f; }),
      "the field begins with the text cut to N - 1");
  require(field[length] == 0, "one NUL follows the text");
  require(std::all_of(field.begin() + static_cast<std::ptrdiff_t>(length) + 1, field.end(),
                      [](std::uint8_t b) { return b == ' '; }),
          "spaces fill the rest of the field");
  return cdmark::decodeTextField(field);
}

void checkDecodingOf(const cdmark::Text& bytes, std::size_t size) {
  const std::span<const std::uint8_t> field(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                            bytes.size());
  const cdmark::Text text = cdmark::decodeTextField(field);
  const std::size_t start = std::min(bytes.find_first_not_of(' '), bytes.size());
  require(bytes.compare(start, text.size(), text) == 0,
          "a decoded text is the field after its leading spaces");
  require(std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(start + text.size()), bytes.end(),
                      isSpaceOrNul),
          "only spaces and NULs follow a decoded text");
  require(text.empty() || !isSpaceOrNul(text.back()), "a decoded text ends in neither");
  require(encodedAndDecoded(text, size) == afterWriteAndRead(text, size),
          "a decoded text survives a write and a read");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t fieldSize = data[0] == 0xFF ? kFillerSize : std::size_t{1} + data[0];
  const cdmark::Text text(reinterpret_cast<const char*>(data + 1), size - 1);

  require(encodedAndDecoded(text, fieldSize) == afterWriteAndRead(text, fieldSize),
          "decode(encode(t)) is t cut to N - 1 without trailing blanks and NULs, nor leading "
          "spaces");
  checkDecodingOf(text, fieldSize);
  return 0;
}
