#pragma once
// The program's failure codes: the number printed after "Error" in the failure report, and the
// exit status of a run that ends with that report.

#include <cstdint>

namespace cdmark {

enum class FailureCode : std::uint8_t {
  invalidRequest = 5,
  numberOutOfRange = 6,
  notEnoughMemory = 7,
  noRoomForTexts = 14,
  textTooLong = 15,
  printerOutOfPaper = 27,
  internalFault = 51,
  badFileNumber = 52,
  fileNotFound = 53,
  deviceFault = 57,
  diskFull = 61,
  badFileName = 64,
  tooManyFiles = 67,
  deviceUnavailable = 68,
  permissionDenied = 70,
  diskNotReady = 71,
  diskMediaFault = 72,
  renameAcrossDisks = 74,
  pathFileAccessFault = 75,
  pathNotFound = 76,
  noSharedRecord = 211,
  memoryBookkeepingDamaged = 241,
};

}  // namespace cdmark
