#pragma once
// The faults the matrix gives a whole run: for every kind of host call a run makes, each way
// the host can refuse it, on the k-th call of that kind, once or from then on.

#include <string>
#include <vector>

#include "fakes/fake_file_system.h"

namespace cdmark::hardening {

enum class FaultEffect {
  dosError,         // the call is refused with `dosError`
  nothingMoved,     // a write moves no byte and reports nothing (a full disk, ENOSPC)
  partOfRecord,     // a write moves the bytes up to just past the flags byte
  partThenError,    // the same, then the next write is refused with `dosError`
  partThenNothing,  // the same, then the next write moves nothing
  shrinks,          // another program cuts FAREA.DAT short before the read
  readInPieces,     // a read hands over at most kReadPiece bytes, as network file systems do
};

struct HostFault {
  fakes::FileCall kind;
  FaultEffect effect;
  int dosError = 0;
  fakes::Repeat repeat = fakes::Repeat::once;
};

// Where a shrinking database is cut: two whole records and a piece of the third.
inline constexpr std::size_t kShrunkLength = 2 * 4096 + 100;
// A record arrives as this many bytes and then the rest.
inline constexpr std::size_t kReadPiece = 1300;
// Just past the flags byte (1262) and short of the offline CD (1272).
inline constexpr std::size_t kPastTheFlags = 1265;

// Every fault of the matrix, each to be put on the k-th call for k = 1, 2, ...
std::vector<HostFault> faultCatalogue();

// Arranges `fault` on the k-th call of its kind; `database` is the name a shrink cuts.
void inject(fakes::FakeFileSystem& files, const HostFault& fault, int k,
            const std::string& database);
// The run reached the k-th call of the fault's kind.
bool wasMet(const fakes::FakeFileSystem& files, const HostFault& fault, int k);

std::string kindName(fakes::FileCall kind);
std::string describe(const HostFault& fault, int k);

}  // namespace cdmark::hardening
