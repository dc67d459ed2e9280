#include "farea/farea_arguments.h"

#include <cstdint>
#include <limits>

#include "failure/pending_failure.h"
#include "marker/command_line.h"

namespace cdmark::farea {
namespace {

constexpr std::string_view kJsonSwitch = "--json";

struct CommandShape {
  std::string_view word;
  FareaCommand command;
  std::size_t words;  // after the command's own word: the base path and any operand
  bool takesJson;
};

// restore changes the board and tells what it did in words: it has no listing to give as JSON.
constexpr CommandShape kCommands[] = {
    {"list", FareaCommand::list, 1, true},        {"show", FareaCommand::show, 2, true},
    {"plan", FareaCommand::plan, 2, true},        {"diff", FareaCommand::diff, 1, true},
    {"restore", FareaCommand::restore, 1, false},
};

const CommandShape* shapeOf(std::string_view word) {
  for (const CommandShape& shape : kCommands) {
    if (shape.word == word) return &shape;
  }
  return nullptr;
}

bool isHelp(std::string_view word) {
  return word == "--help" || word == "-h" || word == "help" || word == "/?";
}
bool isVersion(std::string_view word) { return word == "--version" || word == "-V"; }

}  // namespace

std::optional<FareaRequest> parseFareaArguments(const std::vector<std::string>& words) {
  if (words.size() == 1 && isHelp(words[0])) return FareaRequest{};
  if (words.size() == 1 && isVersion(words[0])) {
    FareaRequest request;
    request.command = FareaCommand::version;
    return request;
  }
  if (words.empty()) return std::nullopt;
  const CommandShape* shape = shapeOf(words[0]);
  if (shape == nullptr) return std::nullopt;

  FareaRequest request;
  request.command = shape->command;
  std::vector<std::string> positional;
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (words[i] == kJsonSwitch && shape->takesJson) {
      request.json = true;
    } else if (words[i].starts_with("--")) {
      return std::nullopt;
    } else {
      positional.push_back(words[i]);
    }
  }
  // An empty base path would name MWORK at the root of the host.
  if (positional.size() != shape->words || positional[0].empty()) return std::nullopt;
  request.basePath = positional[0];
  if (positional.size() > 1) request.operand = positional[1];
  return request;
}

std::optional<std::int64_t> parseAreaNumber(std::string_view text) {
  constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max() / 10 - 1;
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9' || value > kLargest) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::optional<std::int16_t> parseCdNumber(const std::string& text) {
  // As cdmark does it: a value beyond 16 bits leaves the number at 0, which is rejected. The
  // failure that records as pending is this rejection, so it is taken back at once.
  std::int16_t cdNumber = 0;
  toInt16(textToNumber(text), cdNumber);
  takePendingFailure();
  if (cdNumber < kLowestCdNumber || cdNumber > kHighestCdNumber) return std::nullopt;
  return cdNumber;
}

}  // namespace cdmark::farea
