/*
 * Builds the word list and the typed tail in the board's bytes. The host's Unicode line is
 * preferred; where the host gives none, argv's bytes pass through unconverted and the tail stays
 * unset. Words and tail share one converter, so a character comes out the same in both.
 */
#include "process/program_arguments.h"

#include <optional>

#include "console/cp437.h"
#include "host/command_line_words.h"
#include "process/typed_tail.h"

namespace cdmark {
namespace {

constexpr char32_t kFirstPrintable = 0x20;
constexpr char32_t kDelete = 0x7F;

// Code page 437 shows glyphs for the control bytes; on a command line they are the controls.
std::string boardBytesOf(std::u32string_view characters) {
  std::string bytes;
  bytes.reserve(characters.size());
  for (const char32_t c : characters) {
    // A tab (0x09) therefore stays 0x09 instead of being looked up as a glyph.
    const bool control = c < kFirstPrintable || c == kDelete;
    bytes += control ? std::string(1, static_cast<char>(c))
                     : cp437FromCodePoints(std::u32string_view(&c, 1), kUnspellableCharacter);
  }
  return bytes;
}

}  // namespace

std::vector<std::string> programArguments(int argc, char** argv) {
  const std::optional<std::vector<std::u32string>> unicode = host::unicodeCommandLineWords();
  // argc must be at least 1, since the range starts past argv[0].
  if (!unicode) return {argv + 1, argv + argc};
  std::vector<std::string> words;
  words.reserve(unicode->size());
  for (const std::u32string& word : *unicode) words.push_back(boardBytesOf(word));
  return words;
}

ProgramCommandLine programCommandLine(int argc, char** argv) {
  ProgramCommandLine line{programArguments(argc, argv), std::nullopt};
  if (const std::optional<std::u32string> whole = host::unicodeCommandLine()) {
    line.typedTail = boardBytesOf(textAfterProgramName(*whole));
  }
  return line;
}

}  // namespace cdmark
