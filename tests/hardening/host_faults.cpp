/*
 * Builds the list of host faults and arms them one at a time on the fake file system. A caller
 * takes a fault from the catalogue, injects it at the k-th call before the run, and afterwards
 * asks whether the run got that far, which tells it when raising k further is pointless. Nothing
 * is kept here between calls: the armed fault and the call counts live in the fake file system.
 * The naming functions only turn a fault into text for messages.
 */
#include "hardening/host_faults.h"

namespace cdmark::hardening {
namespace {

using fakes::FileCall;
using fakes::Repeat;

// The DOS errors the host's errno table gives for the refusals a file call can meet: ENOENT,
// EMFILE, EACCES, EROFS and EIO. A full disk is a write that moves too little, not an error.
constexpr int kHostErrors[] = {2, 4, 5, 19, 31};

// Kinds that get every DOS error in the catalogue. discardTemporary and checkMayChange are not in
// it, so no catalogue fault refuses them, though kindName can still name them.
constexpr FileCall kFailableCalls[] = {
    FileCall::open,
    FileCall::createEmpty,
    FileCall::readAt,
    FileCall::writeAt,
    FileCall::size,
    FileCall::close,
    FileCall::createTemporaryBeside,
    FileCall::commitTemporary,
    FileCall::facts,
    FileCall::openExclusive,
    FileCall::takeAccessOf,
    FileCall::copyRange,
};

std::string effectName(const HostFault& fault) {
  const std::string error = "DOS error " + std::to_string(fault.dosError);
  switch (fault.effect) {
    case FaultEffect::dosError:
      return error;
    case FaultEffect::nothingMoved:
      return "nothing moved";
    case FaultEffect::partOfRecord:
      return std::to_string(kPastTheFlags) + " bytes moved";
    case FaultEffect::partThenError:
      return std::to_string(kPastTheFlags) + " bytes moved, then " + error;
    case FaultEffect::partThenNothing:
      return std::to_string(kPastTheFlags) + " bytes moved, then nothing";
    case FaultEffect::shrinks:
      return "FAREA.DAT cut to " + std::to_string(kShrunkLength) + " bytes";
    case FaultEffect::readInPieces:
      return "read moves at most " + std::to_string(kReadPiece) + " bytes";
  }
  return "?";
}

}  // namespace

// For each repeat mode there are 12 kinds times 5 errors, 3 short writes, 5 part-then-error writes
// and 1 piecewise read, 69 in all; twice that plus the single shrink gives 139 faults.
std::vector<HostFault> faultCatalogue() {
  std::vector<HostFault> faults;
  for (const Repeat repeat : {Repeat::once, Repeat::fromThenOn}) {
    for (const FileCall kind : kFailableCalls) {
      for (const int error : kHostErrors)
        faults.push_back({kind, FaultEffect::dosError, error, repeat});
    }
    faults.push_back({FileCall::writeAt, FaultEffect::nothingMoved, 0, repeat});
    faults.push_back({FileCall::writeAt, FaultEffect::partOfRecord, 0, repeat});
    faults.push_back({FileCall::writeAt, FaultEffect::partThenNothing, 0, repeat});
    for (const int error : kHostErrors) {
      faults.push_back({FileCall::writeAt, FaultEffect::partThenError, error, repeat});
    }
    faults.push_back({FileCall::readAt, FaultEffect::readInPieces, 0, repeat});
  }
  // A file is cut once; there is nothing to repeat.
  faults.push_back({FileCall::readAt, FaultEffect::shrinks, 0, Repeat::once});
  return faults;
}

void inject(fakes::FakeFileSystem& files, const HostFault& fault, int k,
            const std::string& database) {
  switch (fault.effect) {
    case FaultEffect::dosError:
      files.failCall(fault.kind, k, fault.dosError, fault.repeat);
      break;
    case FaultEffect::nothingMoved:
      files.shortWrite(k, 0, fault.repeat);
      break;
    case FaultEffect::partOfRecord:
      files.shortWrite(k, kPastTheFlags, fault.repeat);
      break;
    // Two calls are armed: with k = 3, write 3 moves 1265 bytes and write 4 is refused. The
    // fault's repeat goes to the second step only, so "from then on" starts at k + 1.
    case FaultEffect::partThenError:
      files.shortWrite(k, kPastTheFlags);
      files.failCall(FileCall::writeAt, k + 1, fault.dosError, fault.repeat);
      break;
    case FaultEffect::partThenNothing:
      files.shortWrite(k, kPastTheFlags);
      files.shortWrite(k + 1, 0, fault.repeat);
      break;
    // The fault's kind is readAt, so k counts reads, while the cut itself is made to the file
    // named by `database`.
    case FaultEffect::shrinks:
      files.shrinkBeforeRead(k, database, kShrunkLength);
      break;
    case FaultEffect::readInPieces:
      files.shortRead(k, kReadPiece, fault.repeat);
      break;
  }
}

// For the two-step write faults this holds once write k is made, even if write k + 1 never
// follows.
bool wasMet(const fakes::FakeFileSystem& files, const HostFault& fault, int k) {
  return files.callCount(fault.kind) >= k;
}

std::string kindName(FileCall kind) {
  switch (kind) {
    case FileCall::open:
      return "open";
    case FileCall::createEmpty:
      return "createEmpty";
    case FileCall::readAt:
      return "readAt";
    case FileCall::writeAt:
      return "writeAt";
    case FileCall::size:
      return "size";
    case FileCall::close:
      return "close";
    case FileCall::createTemporaryBeside:
      return "createTemporaryBeside";
    case FileCall::commitTemporary:
      return "commitTemporary";
    case FileCall::discardTemporary:
      return "discardTemporary";
    case FileCall::facts:
      return "facts";
    case FileCall::openExclusive:
      return "openExclusive";
    case FileCall::takeAccessOf:
      return "takeAccessOf";
    case FileCall::copyRange:
      return "copyRange";
    case FileCall::checkMayChange:
      return "checkMayChange";
  }
  return "?";
}

// For example "writeAt #3: 1265 bytes moved, then DOS error 5, once".
std::string describe(const HostFault& fault, int k) {
  const char* repeat = fault.repeat == Repeat::once ? "once" : "from then on";
  return kindName(fault.kind) + " #" + std::to_string(k) + ": " + effectName(fault) + ", " + repeat;
}

}  // namespace cdmark::hardening
