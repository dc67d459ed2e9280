#include "marker/command_line.h"

#include <utility>

#include "areadb/marking_rules.h"
#include "failure/run_end.h"
#include "process/command_tail.h"
#include "process/usage.h"

namespace cdmark {
namespace {

constexpr char kBlank = ' ';

constexpr const char* kInvalidParameter = "Invalid command line parameter!";

// `note` goes to standard error once the terminal is handed back.
[[noreturn]] void rejectCommandLine(Console& console, const Text& message, std::string note = {}) {
  console.printText(message);
  console.endLine();
  endProgram(exit_status::rejectedCommandLine, std::move(note));
}

// Where the shell has split the line, a single argument may be the whole tail handed over as
// one word, and is split as usual; where the tail is there as typed, a first word that holds a
// blank can only be a path the user quoted.
bool quotedBasePathHoldsBlank(const ProgramCommandLine& line) {
  if (line.words.empty()) return false;
  const bool blankInFirst = marking_rules::holdsBlank(line.words.front());
  return line.typedTail ? blankInFirst : blankInFirst && line.words.size() >= 2;
}

}  // namespace

CommandLine acceptCommandLine(Console& console, const Text& tail) {
  if (tail.empty()) rejectCommandLine(console, kInvalidParameter, usageLine());

  // Only a space splits; a tab is an ordinary character of the base path. The blank at the split
  // belongs to neither part; any further blanks stay in front of the number's text, where the
  // number reader skips them.
  const std::size_t split = tail.find(kBlank);
  CommandLine line;
  line.basePath = tail.substr(0, split);
  const Text cdText = split == Text::npos ? Text() : tail.substr(split + 1);

  // A value outside 16 bits leaves cdNumber at 0, so it is rejected below like any other.
  toInt16(textToNumber(cdText), line.cdNumber);
  if (line.cdNumber < kLowestCdNumber || line.cdNumber > kHighestCdNumber) {
    console.beep(3);
    rejectCommandLine(console, "Invalid Offline CD Number!");
  }
  return line;
}

CommandLine acceptCommandArguments(Console& console, const ProgramCommandLine& line) {
  if (quotedBasePathHoldsBlank(line)) {
    rejectCommandLine(console, kInvalidParameter,
                      "cdmark: a base path cannot hold a blank\n" + usageLine());
  }
  return acceptCommandLine(console, commandTail(line));
}

}  // namespace cdmark
