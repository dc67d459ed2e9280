#pragma once
// The answer of a host call: a value, or the DOS error number the host's refusal maps to.

#include <utility>
#include <variant>

#include "failure/failure_cause.h"

namespace cdmark::host {

// A DOS error number (file not found is 2, access denied 5, ...). Code 0 stands for a host
// error without a closer DOS meaning; the program maps it to its internal-fault failure. The
// cause tells apart, for people, what one number lumps together.
struct DosError {
  int code = 0;
  FailureCause cause = FailureCause::unnamed;
  friend bool operator==(DosError, DosError) = default;
};

struct Done {};

template <typename T>
class HostResult {
 public:
  HostResult(T value) : state_(std::move(value)) {}  // NOLINT: implicit by design
  HostResult(DosError error) : state_(error) {}      // NOLINT: implicit by design

  bool ok() const { return std::holds_alternative<T>(state_); }
  const T& value() const { return std::get<T>(state_); }
  DosError error() const { return std::get<DosError>(state_); }

 private:
  std::variant<T, DosError> state_;
};

using HostStatus = HostResult<Done>;

}  // namespace cdmark::host
