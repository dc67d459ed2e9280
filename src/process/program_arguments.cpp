#include "process/program_arguments.h"

#include <optional>

#include "console/cp437.h"
#include "host/command_line_words.h"

namespace cdmark {

std::vector<std::string> programArguments(int argc, char** argv) {
  const std::optional<std::vector<std::u32string>> unicode = host::unicodeCommandLineWords();
  if (!unicode) return {argv + 1, argv + argc};
  std::vector<std::string> words;
  words.reserve(unicode->size());
  for (const std::u32string& word : *unicode) {
    words.push_back(cp437FromCodePoints(word, kUnspellableCharacter));
  }
  return words;
}

}  // namespace cdmark
