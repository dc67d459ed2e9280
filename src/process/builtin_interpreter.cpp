#include "process/builtin_interpreter.h"

#include <cstddef>
#include <string_view>
#include <vector>

#include "failure/dos_error_map.h"
#include "failure/dos_errors.h"
#include "process/file_copy.h"

namespace cdmark {
namespace {

constexpr std::string_view kBlanks = " \t";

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

  std::optional<Failure> run(const Text& command) {
    const std::vector<Text> words = splitIntoWords(command);
    if (words.empty()) return std::nullopt;
    if (upperCase(words.front()) != "COPY") {
      printLine("Bad command or file name");
    } else if (words.size() < 3) {
      printLine("Required parameter missing");
    } else if (words.size() > 3) {
      printLine("Too many parameters");
    } else {
      return copy(words[1], words[2]);
    }
    return std::nullopt;
  }

 private:
  // The same name is caught before anything is opened; the same file under two names (a link)
  // by the copy itself.
  std::optional<Failure> copy(const Text& source, const Text& target) {
    if (comparableName(source) == comparableName(target)) {
      printLine("File cannot be copied onto itself");
      return noneCopied({FailureCode::pathFileAccessFault, FailureLocation::builtinCopyTarget});
    }
    const CopyOutcome outcome =
        copyFile(fileSystem_, source, target, [this] { return console_.breakPressed(); });
    if (outcome.kind == CopyOutcome::Kind::brokenOff) {
      // Nothing was made; the run ends here as Ctrl+Break ends it anywhere else.
      console_.honourBreak();
    } else if (outcome.kind == CopyOutcome::Kind::copied) {
      printCount(1);
      return std::nullopt;
    } else if (outcome.kind == CopyOutcome::Kind::ontoItself) {
      printLine("File cannot be copied onto itself");
      return noneCopied({FailureCode::pathFileAccessFault, FailureLocation::builtinCopyTarget});
    } else if (outcome.kind == CopyOutcome::Kind::notAFile) {
      return noneCopied({FailureCode::pathFileAccessFault, FailureLocation::builtinCopySource});
    } else if (sourceIsMissing(outcome)) {
      printLine("File not found - " + upperCase(source));
    } else if (outcome.kind == CopyOutcome::Kind::diskFull) {
      printLine("Insufficient disk space");
      return noneCopied({FailureCode::diskFull, FailureLocation::builtinCopyTarget});
    } else {
      printLine(reasonFor(outcome.error));
    }
    return noneCopied(
        {failureForDosError(outcome.error.code), outcome.kind == CopyOutcome::Kind::sourceRefused
                                                     ? FailureLocation::builtinCopySource
                                                     : FailureLocation::builtinCopyTarget});
  }

  Failure noneCopied(Failure failure) {
    printCount(0);
    return failure;
  }

  void printCount(int files) { printLine("        " + std::to_string(files) + " file(s) copied."); }

  void printLine(const Text& line) {
    console_.writeUnchecked(line);
    console_.endLine();
  }

  Console& console_;
  host::FileSystem& fileSystem_;
};

}  // namespace

std::optional<Failure> runBuiltinCommand(const Text& command, Console& console,
                                         host::FileSystem& fileSystem) {
  return Interpreter(console, fileSystem).run(command);
}

}  // namespace cdmark
