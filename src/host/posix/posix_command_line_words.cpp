#include "host/command_line_words.h"

namespace cdmark::host {

std::optional<std::vector<std::u32string>> unicodeCommandLineWords() { return std::nullopt; }

}  // namespace cdmark::host
