#pragma once
// DOS error numbers (the extended error codes of DOS 3.0 and later) that the program names
// itself. The host's refusals arrive in these numbers, and the failure table maps them.

namespace cdmark::dos_error {

inline constexpr int noCloserMeaning = 0;  // a host error without a closer DOS number
inline constexpr int invalidFunction = 1;
inline constexpr int fileNotFound = 2;
inline constexpr int pathNotFound = 3;
inline constexpr int tooManyOpenFiles = 4;
inline constexpr int accessDenied = 5;
inline constexpr int invalidHandle = 6;
inline constexpr int memoryBlocksDestroyed = 7;
inline constexpr int insufficientMemory = 8;
inline constexpr int invalidMemoryBlock = 9;
inline constexpr int invalidEnvironment = 10;
inline constexpr int reserved14 = 14;
inline constexpr int invalidDrive = 15;
inline constexpr int removeCurrentDirectory = 16;
inline constexpr int notSameDevice = 17;
inline constexpr int noMoreFiles = 18;
inline constexpr int writeProtected = 19;
inline constexpr int unknownUnit = 20;
inline constexpr int driveNotReady = 21;
inline constexpr int dataError = 23;
inline constexpr int seekError = 25;
inline constexpr int unknownMedia = 26;
inline constexpr int sectorNotFound = 27;
inline constexpr int printerOutOfPaper = 28;
inline constexpr int writeFault = 29;
inline constexpr int readFault = 30;
inline constexpr int generalFailure = 31;
inline constexpr int sharingViolation = 32;
inline constexpr int lockViolation = 33;
inline constexpr int fileExists = 80;

}  // namespace cdmark::dos_error
