#pragma once
// Where a failure arose. Every call site that can fail has its own number, printed after
// "at pgm-ctr:" in the failure report. The numbers are fixed for good: never renumber an entry,
// only add new ones. Blocks: 1xx console, 2xx area database, 3xx process services, 4xx marking
// tool, 5xx host, 6xx board viewer (farea).

#include <cstdint>

namespace cdmark {

enum class FailureLocation : std::uint32_t {
  unknown = 0,

  // console
  beepCount = 101,
  substringArguments = 102,
  leftPartArguments = 103,
  concatenationLength = 104,
  pendingAtPrintNumber = 105,
  // 106 (textBuild) stays retired: nothing raised it, and the number is not given again.

  // area database
  openName = 201,
  openCreate = 202,
  openRefused = 203,
  readNoFile = 204,
  readTransfer = 205,
  writeNoFile = 206,
  writeTransfer = 207,
  countNoFile = 208,
  countSize = 209,
  accessorNoRecord = 210,
  blankWriteNoFile = 211,
  blankWriteTransfer = 212,
  fileNumberTable = 213,
  openNameTooLong = 214,
  readNoRecord = 215,
  writeNoRecord = 216,
  openHeldByAnotherRun = 220,

  // process services
  // 301 (commandNoInterpreter) stays retired: nothing raised it, and the number is not given
  // again.
  commandStart = 302,
  outOfMemory = 303,
  commandTailLength = 304,

  // marking tool
  areaCountRange = 401,
  backupMissing = 402,
  backupDiffers = 403,
  backupRead = 404,
  copyCommandLength = 405,
  copyCommandSyntax = 406,
  backupOpen = 407,
  backupIsDatabase = 410,
  backupSameFileAfterCopy = 411,
  databaseShortAfterCopy = 412,
  copyCommandControlByte = 413,

  // board viewer (farea): the database and its backup, each opened for reading only
  viewerDatabaseOpen = 601,
  viewerDatabaseSize = 602,
  viewerDatabaseRead = 603,
  viewerBackupOpen = 604,
  viewerBackupSize = 605,
  viewerBackupRead = 606,
  // farea restore: FAREA.002 put back as FAREA.DAT, under the run's hold on the board
  restoreHold = 620,
  restoreBackupIsDatabase = 621,
  restoreNotARegularFile = 622,
  restoreTemporary = 623,
  restoreAccess = 624,
  restoreWrite = 625,
  restoreCommit = 626,
};

}  // namespace cdmark
