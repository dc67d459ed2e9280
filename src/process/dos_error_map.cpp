#include "process/dos_error_map.h"

namespace cdmark {

// DOS error numbers are those of DOS 3.0 and later (the extended error code); this host always
// has them, so the older rule that folded every error from 19 upward into one code never applies.
FailureCode failureForDosError(int dosError) {
  switch (dosError) {
    case 1:   // invalid function
    case 5:   // access denied
    case 16:  // attempt to remove the current directory
      return FailureCode::pathFileAccessFault;
    case 2:   // file not found
    case 18:  // no more files
      return FailureCode::fileNotFound;
    case 3:
      return FailureCode::pathNotFound;
    case 4:
      return FailureCode::tooManyFiles;
    case 8:
      return FailureCode::notEnoughMemory;
    case 7:   // memory control blocks destroyed
    case 9:   // invalid memory block address
    case 10:  // invalid environment
      return FailureCode::memoryBookkeepingDamaged;
    case 14:  // reserved
    case 15:  // invalid drive
    case 20:  // unknown unit
      return FailureCode::deviceUnavailable;
    case 17:
      return FailureCode::renameAcrossDisks;
    case 19:  // write-protected disk
    case 32:  // sharing violation
    case 33:  // lock violation
      return FailureCode::permissionDenied;
    case 21:
      return FailureCode::diskNotReady;
    case 23:  // data error
    case 25:  // seek error
    case 26:  // unknown media type
    case 27:  // sector not found
    case 29:  // write fault
    case 30:  // read fault
      return FailureCode::diskMediaFault;
    case 28:
      return FailureCode::printerOutOfPaper;
    case 31:
      return FailureCode::deviceFault;
    default:
      break;
  }
  // 0, 6, 11, 12, 13, 22 and 24 say nothing closer than an internal fault; neither does a
  // negative number, which no DOS gives. Every code above 33 is a path or file access fault.
  return dosError > 33 ? FailureCode::pathFileAccessFault : FailureCode::internalFault;
}

FailureCode failureForDeviceFault(int fault) {
  constexpr int kFirstDeviceError = 19;  // a device fault f is DOS error 19 + f
  constexpr int kLastFault = 12;
  if (fault < 0 || fault > kLastFault) return FailureCode::internalFault;
  return failureForDosError(kFirstDeviceError + fault);
}

}  // namespace cdmark
