/*
 * Turns what was read into a key, with one Enter for every kind of line end.
 */
#include "host/script_answer_line.h"

namespace cdmark::host {
namespace {

constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kLineFeed = 10;

}  // namespace

// Callers ask full() first, as the limit is not checked here.
std::uint8_t ScriptAnswerLine::take(std::optional<std::uint8_t> read) {
  if (!read || *read == kLineFeed || *read == kEnter) return end();
  ++taken_;
  return *read;
}

std::uint8_t ScriptAnswerLine::end() {
  ended_ = true;
  return kEnter;
}

}  // namespace cdmark::host
