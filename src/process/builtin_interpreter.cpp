#include "process/builtin_interpreter.h"

#include <cstddef>
#include <string_view>
#include <vector>

#include "failure/dos_errors.h"
#include "process/file_copy.h"

namespace cdmark {
namespace {

// The words of a command are parted by spaces alone. The copy command is built from the base
// path, which never holds a space but may hold a tab, so its two names come out of the split
// exactly as they were built.
constexpr std::string_view kBlanks = " ";

std::vector<Text> splitIntoWords(const Text& command) {
  std::vector<Text> words;
  std::size_t start = command.find_first_not_of(kBlanks);
  while (start != Text::npos) {
    const std::size_t end = command.find_first_of(kBlanks, start);
    words.push_back(command.substr(start, end == Text::npos ? Text::npos : end - start));
    start = command.find_first_not_of(kBlanks, end == Text::npos ? command.size() : end);
  }
  return words;
}

// The name as DOS compares names: case ignored, either slash, a run of separators as one.
Text comparableName(const Text& name) {
  Text comparable;
  for (char byte : upperCase(name)) {
    if (byte == '/') byte = '\\';
    if (byte == '\\' && !comparable.empty() && comparable.back() == '\\') continue;
    comparable.push_back(byte);
  }
  return comparable;
}

// The line DOS prints for an error it met while copying.
Text reasonFor(host::DosError error) {
  switch (error.code) {
    case dos_error::fileNotFound:
      return "File not found";
    case dos_error::pathNotFound:
      return "Path not found";
    case dos_error::tooManyOpenFiles:
      return "Too many open files";
    case dos_error::accessDenied:
      return "Access denied";
    case dos_error::insufficientMemory:
      return "Insufficient memory";
    case dos_error::invalidDrive:
      return "Invalid drive";
    case dos_error::writeProtected:
      return "Write protect error";
    case dos_error::driveNotReady:
      return "Not ready";
    case dos_error::sharingViolation:
      return "Sharing violation";
    case dos_error::lockViolation:
      return "Lock violation";
    default:
      return "General failure";
  }
}

bool sourceIsMissing(const CopyOutcome& outcome) {
  return outcome.kind == CopyOutcome::Kind::sourceRefused &&
         (outcome.error.code == dos_error::fileNotFound ||
          outcome.error.code == dos_error::pathNotFound);
}

class Interpreter {
 public:
  Interpreter(Console& console, host::FileSystem& fileSystem)
      : console_(console), fileSystem_(fileSystem) {}

  // What the command said of a copy that did not work; empty when it copied.
  Text run(const Text& command) {
    const std::vector<Text> words = splitIntoWords(command);
    if (words.empty()) return said_;
    if (upperCase(words.front()) != "COPY") {
      sayWhy("Bad command or file name");
    } else if (words.size() < 3) {
      sayWhy("Required parameter missing");
    } else if (words.size() > 3) {
      sayWhy("Too many parameters");
    } else {
      copy(words[1], words[2]);
    }
    return said_;
  }

 private:
  // The same name is caught before anything is opened; the same file under two names (a link)
  // by the copy itself.
  void copy(const Text& source, const Text& target) {
    if (comparableName(source) == comparableName(target)) {
      sayWhy("File cannot be copied onto itself");
      printCount(0);
      return;
    }
    const CopyOutcome outcome =
        copyFile(fileSystem_, source, target, [this] { return console_.breakPressed(); });
    if (outcome.kind == CopyOutcome::Kind::brokenOff) {
      // Nothing was made; the run ends here as Ctrl+Break ends it anywhere else.
      console_.honourBreak();
    } else if (outcome.kind == CopyOutcome::Kind::copied) {
      printCount(1);
    } else if (outcome.kind == CopyOutcome::Kind::ontoItself) {
      sayWhy("File cannot be copied onto itself");
      printCount(0);
    } else if (outcome.kind == CopyOutcome::Kind::notAFile) {
      // DOS gives no reason here; the count is all it says.
      said_ = "0 file(s) copied.";
      printCount(0);
    } else if (sourceIsMissing(outcome)) {
      sayWhy("File not found - " + upperCase(source));
      printCount(0);
    } else if (outcome.kind == CopyOutcome::Kind::diskFull) {
      sayWhy("Insufficient disk space");
      printCount(0);
    } else {
      sayWhy(reasonFor(outcome.error));
      printCount(0);
    }
  }

  void printCount(int files) { printLine("        " + std::to_string(files) + " file(s) copied."); }

  void printLine(const Text& line) {
    console_.writeUnchecked(line);
    console_.endLine();
  }

  void sayWhy(const Text& reason) {
    said_ = reason;
    printLine(reason);
  }

  Console& console_;
  host::FileSystem& fileSystem_;
  Text said_;
};

}  // namespace

Text runBuiltinCommand(const Text& command, Console& console, host::FileSystem& fileSystem) {
  return Interpreter(console, fileSystem).run(command);
}

}  // namespace cdmark
