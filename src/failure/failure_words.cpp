#include "failure/failure_words.h"

#include <array>
#include <cstdint>

namespace cdmark {
namespace {

// One row per failure code: the few words of the failure table, and the reason told to someone
// looking at a board, where "FILE" stands for the file concerned.
struct CodeWords {
  FailureCode code;
  std::string_view words;
  std::string_view reason;
};

constexpr std::array<CodeWords, 22> kCodeWords = {{
    {FailureCode::invalidRequest, "invalid request", "the request was invalid"},
    {FailureCode::numberOutOfRange, "number out of range", "a number was out of range"},
    {FailureCode::notEnoughMemory, "not enough memory", "not enough memory"},
    {FailureCode::noRoomForTexts, "no room left for texts", "no room was left for texts"},
    {FailureCode::textTooLong, "text longer than allowed", "a text was longer than 16366 bytes"},
    {FailureCode::printerOutOfPaper, "printer out of paper", "the printer is out of paper"},
    {FailureCode::internalFault, "internal fault", "the host refused"},
    {FailureCode::badFileNumber, "bad file number", "a file was used that is not open"},
    {FailureCode::fileNotFound, "file not found", "there is no FILE in MWORK"},
    {FailureCode::deviceFault, "device input/output fault", "the device failed"},
    {FailureCode::diskFull, "disk full", "the disk is full or the file may grow no larger"},
    {FailureCode::badFileName, "bad file name",
     "the name holds \"*\" or \"?\", or is longer than 255 characters"},
    {FailureCode::tooManyFiles, "too many files open", "too many files are open"},
    {FailureCode::deviceUnavailable, "device or drive unavailable",
     "no such drive or device (a drive letter names no drive on this host)"},
    {FailureCode::permissionDenied, "permission denied",
     "another program holds the file, or access is denied"},
    {FailureCode::diskNotReady, "disk not ready", "the device failed"},
    {FailureCode::diskMediaFault, "disk media fault", "the device failed"},
    {FailureCode::renameAcrossDisks, "rename across disks", "a file cannot move to another disk"},
    {FailureCode::pathFileAccessFault, "path or file access fault",
     "access is denied, the name is a directory, or more than one name differs only in case"},
    {FailureCode::pathNotFound, "path not found",
     "the base path or its MWORK directory does not exist"},
    {FailureCode::noSharedRecord, "no record set up", "no record was set up"},
    {FailureCode::memoryBookkeepingDamaged, "memory bookkeeping damaged",
     "the memory bookkeeping is damaged"},
}};

const CodeWords* rowFor(FailureCode code) {
  for (const CodeWords& row : kCodeWords) {
    if (row.code == code) return &row;
  }
  return nullptr;
}

// The host's spelling of a file below the base path, as the user typed the base path.
std::string belowBase(const std::string& basePath, std::string_view rest) {
  std::string name = basePath;
  if (!name.empty() && name.back() != '/' && name.back() != '\\') name += '/';
  return name + std::string(rest);
}

}  // namespace

std::string_view failureWords(FailureCode code) {
  const CodeWords* row = rowFor(code);
  return row != nullptr ? row->words : "failure";
}

std::string failureReason(FailureCode code, std::string_view file) {
  const CodeWords* row = rowFor(code);
  std::string reason(row != nullptr ? row->reason : "the host refused");
  constexpr std::string_view kFile = "FILE";
  if (const std::size_t at = reason.find(kFile); at != std::string::npos) {
    reason.replace(at, kFile.size(), file);
  }
  return reason;
}

FailureSubject failureSubjectAt(FailureLocation location) {
  switch (location) {
    case FailureLocation::openName:
    case FailureLocation::openCreate:
    case FailureLocation::openRefused:
    case FailureLocation::readNoFile:
    case FailureLocation::readTransfer:
    case FailureLocation::writeNoFile:
    case FailureLocation::writeTransfer:
    case FailureLocation::countNoFile:
    case FailureLocation::countSize:
    case FailureLocation::blankWriteNoFile:
    case FailureLocation::blankWriteTransfer:
    case FailureLocation::fileNumberTable:
    case FailureLocation::openNameTooLong:
    case FailureLocation::areaCountRange:
    case FailureLocation::copyCommandLength:
    case FailureLocation::copyCommandSyntax:
    case FailureLocation::copyCommandControlByte:
    case FailureLocation::openHeldByAnotherRun:
    case FailureLocation::builtinCopySource:
    case FailureLocation::openNotAFile:
    case FailureLocation::openGoneDuringRun:
    case FailureLocation::recordsSync:
    case FailureLocation::databaseShortAfterCopy:
    case FailureLocation::viewerDatabaseOpen:
    case FailureLocation::viewerDatabaseSize:
    case FailureLocation::viewerDatabaseRead:
      return FailureSubject::database;
    case FailureLocation::backupMissing:
    case FailureLocation::backupDiffers:
    case FailureLocation::backupRead:
    case FailureLocation::backupOpen:
    case FailureLocation::backupIsDatabase:
    case FailureLocation::backupSameFileAfterCopy:
    case FailureLocation::backupNotAFile:
    case FailureLocation::backupNotAFileAfterCopy:
    case FailureLocation::builtinCopyTarget:
    case FailureLocation::backupSync:
    case FailureLocation::viewerBackupOpen:
    case FailureLocation::viewerBackupSize:
    case FailureLocation::viewerBackupRead:
      return FailureSubject::backup;
    case FailureLocation::commandStart:
      return FailureSubject::interpreter;
    case FailureLocation::commandTailLength:
      return FailureSubject::commandLine;
    default:
      break;
  }
  return FailureSubject::nothingNamed;
}

std::string failureSubjectName(FailureCode code, FailureLocation location,
                               const FailureContext& context) {
  const FailureSubject subject = failureSubjectAt(location);
  const bool wholePathMissing = code == FailureCode::pathNotFound;
  switch (subject) {
    case FailureSubject::database:
    case FailureSubject::backup:
      if (context.basePath.empty()) return {};
      if (wholePathMissing) return belowBase(context.basePath, "MWORK");
      return belowBase(context.basePath,
                       subject == FailureSubject::database ? "MWORK/FAREA.DAT" : "MWORK/FAREA.002");
    case FailureSubject::interpreter:
      return context.interpreter;
    case FailureSubject::commandLine:
      return "the command line";
    case FailureSubject::nothingNamed:
      break;
  }
  return {};
}

std::string failureReportText(FailureCode code, FailureLocation location) {
  std::string text = "Error " + std::to_string(static_cast<int>(code));
  if (location != FailureLocation::unknown) {
    text += " at pgm-ctr: " + std::to_string(static_cast<std::uint32_t>(location));
  }
  return text;
}

std::string failureSummaryLine(std::string_view program, FailureCode code, FailureLocation location,
                               const FailureContext& context) {
  std::string line = std::string(program) + ": " + std::string(failureWords(code));
  const std::string subject = failureSubjectName(code, location, context);
  if (!subject.empty()) line += ": " + subject;
  return line + " (" + failureReportText(code, location) + ")";
}

}  // namespace cdmark
