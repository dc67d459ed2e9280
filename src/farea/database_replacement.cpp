#include "farea/database_replacement.h"

#include <utility>

#include "failure/dos_error_map.h"
#include "failure/run_end.h"

namespace cdmark::farea {
namespace {

[[noreturn]] void failWith(const host::DosError& error, FailureLocation location) {
  raiseFailure(failureForDosError(error.code), location, error.cause);
}

}  // namespace

DatabaseReplacement::DatabaseReplacement(host::FileSystem& files, const Text& databaseName,
                                         host::FileHandle model)
    : files_(files), databaseName_(databaseName) {
  const host::HostResult<host::FileHandle> created = files_.createTemporaryBeside(databaseName_);
  if (!created.ok()) failWith(created.error(), FailureLocation::restoreTemporary);
  temporary_ = created.value();
  // A constructor that fails runs no destructor: the temporary is given up here.
  const host::HostStatus access = files_.takeAccessOf(model, *temporary_);
  if (!access.ok()) {
    files_.discardTemporary(*std::exchange(temporary_, std::nullopt));
    failWith(access.error(), FailureLocation::restoreAccess);
  }
}

DatabaseReplacement::~DatabaseReplacement() {
  if (temporary_) files_.discardTemporary(*temporary_);
}

// A write may move part of what it was given, as any write may; it goes on from there.
void DatabaseReplacement::append(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const host::HostResult<std::size_t> moved = files_.writeAt(*temporary_, written_, bytes);
    if (!moved.ok()) failWith(moved.error(), FailureLocation::restoreWrite);
    if (moved.value() == 0) raiseFailure(FailureCode::diskFull, FailureLocation::restoreWrite);
    written_ += static_cast<std::int64_t>(moved.value());
    bytes = bytes.subspan(moved.value());
  }
}

// The commit takes the temporary whether it succeeds or not.
void DatabaseReplacement::commit() {
  const host::HostStatus committed =
      files_.commitTemporary(*std::exchange(temporary_, std::nullopt), databaseName_);
  if (!committed.ok()) failWith(committed.error(), FailureLocation::restoreCommit);
}

}  // namespace cdmark::farea
