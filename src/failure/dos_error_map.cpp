#include "failure/dos_error_map.h"

#include "failure/dos_errors.h"

namespace cdmark {

// DOS error numbers are those of DOS 3.0 and later (the extended error code); this host always
// has them, so the older rule that folded every error from 19 upward into one code never applies.
FailureCode failureForDosError(int dosError) {
  switch (dosError) {
    case dos_error::invalidFunction:
    case dos_error::accessDenied:
    case dos_error::removeCurrentDirectory:
      return FailureCode::pathFileAccessFault;
    case dos_error::fileNotFound:
    case dos_error::noMoreFiles:
      return FailureCode::fileNotFound;
    case dos_error::pathNotFound:
      return FailureCode::pathNotFound;
    case dos_error::tooManyOpenFiles:
      return FailureCode::tooManyFiles;
    case dos_error::insufficientMemory:
      return FailureCode::notEnoughMemory;
    case dos_error::memoryBlocksDestroyed:
    case dos_error::invalidMemoryBlock:
    case dos_error::invalidEnvironment:
      return FailureCode::memoryBookkeepingDamaged;
    case dos_error::reserved14:
    case dos_error::invalidDrive:
    case dos_error::unknownUnit:
      return FailureCode::deviceUnavailable;
    case dos_error::notSameDevice:
      return FailureCode::renameAcrossDisks;
    case dos_error::writeProtected:
    case dos_error::sharingViolation:
    case dos_error::lockViolation:
      return FailureCode::permissionDenied;
    case dos_error::driveNotReady:
      return FailureCode::diskNotReady;
    case dos_error::dataError:
    case dos_error::seekError:
    case dos_error::unknownMedia:
    case dos_error::sectorNotFound:
    case dos_error::writeFault:
    case dos_error::readFault:
      return FailureCode::diskMediaFault;
    case dos_error::printerOutOfPaper:
      return FailureCode::printerOutOfPaper;
    case dos_error::generalFailure:
      return FailureCode::deviceFault;
    default:
      break;
  }
  // 0, 6, 11, 12, 13, 22 and 24 say nothing closer than an internal fault; neither does a
  // negative number, which no DOS gives. Every code above 33 is a path or file access fault.
  return dosError > dos_error::lockViolation ? FailureCode::pathFileAccessFault : FailureCode::internalFault;
}

}  // namespace cdmark
