/*
 * Both functions return nullopt, so a caller gets no Unicode text here.
 */
#include "host/command_line_words.h"

namespace cdmark::host {

std::optional<std::u32string> unicodeCommandLine() { return std::nullopt; }

std::optional<std::vector<std::u32string>> unicodeCommandLineWords() { return std::nullopt; }

}  // namespace cdmark::host
