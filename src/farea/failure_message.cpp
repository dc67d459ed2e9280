#include "farea/failure_message.h"

#include <cstdint>

namespace cdmark::farea {
namespace {

struct Place {
  const char* verb;  // what could not be done with the file
  const char* file;
};

Place placeOf(FailureLocation location) {
  switch (location) {
    case FailureLocation::viewerDatabaseOpen:
      return {"open", "FAREA.DAT"};
    case FailureLocation::viewerDatabaseSize:
      return {"measure", "FAREA.DAT"};
    case FailureLocation::viewerDatabaseRead:
      return {"read", "FAREA.DAT"};
    case FailureLocation::viewerBackupOpen:
      return {"open", "FAREA.002"};
    case FailureLocation::viewerBackupSize:
      return {"measure", "FAREA.002"};
    case FailureLocation::viewerBackupRead:
      return {"read", "FAREA.002"};
    default:
      break;
  }
  return {"name", "the files"};
}

std::string reasonFor(FailureCode code, const std::string& file) {
  switch (code) {
    case FailureCode::fileNotFound:
      if (file == "FAREA.002") {
        return "there is no FAREA.002 in MWORK; cdmark makes it when it marks the board";
      }
      return "there is no " + file + " in MWORK";
    case FailureCode::pathNotFound:
      return "the base path or its MWORK directory does not exist";
    case FailureCode::pathFileAccessFault:
      return "access is denied, the name is a directory, or more than one name differs only in "
             "case";
    case FailureCode::permissionDenied:
      return "another program holds the file, or access is denied";
    case FailureCode::deviceUnavailable:
      return "no such drive or device (a drive letter names no drive on this host)";
    case FailureCode::badFileName:
      return "the name holds \"*\" or \"?\", or is longer than 255 characters";
    case FailureCode::tooManyFiles:
      return "too many files are open";
    case FailureCode::notEnoughMemory:
      return "not enough memory";
    case FailureCode::deviceFault:
    case FailureCode::diskMediaFault:
    case FailureCode::diskNotReady:
      return "the device failed";
    default:
      break;
  }
  return "the host refused";
}

}  // namespace

std::string failureMessage(const Failure& failure, const Text& basePath) {
  const Place place = placeOf(failure.location);
  const int code = static_cast<int>(failure.code);
  std::string message = "farea: cannot " + std::string(place.verb) + " " + place.file + " below " +
                        basePath + ": " + reasonFor(failure.code, place.file);
  message += " (Error " + std::to_string(code);
  if (failure.location != FailureLocation::unknown) {
    message += " at pgm-ctr: " + std::to_string(static_cast<std::uint32_t>(failure.location));
  }
  return message + ")";
}

}  // namespace cdmark::farea
