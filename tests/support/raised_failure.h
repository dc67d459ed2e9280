#pragma once
// What a piece of code raised through the failure report, for tests that expect a failure.

#include <functional>
#include <optional>

#include "failure/run_end.h"

namespace cdmark::testing {

// The failure `action` raised, nothing when it returned normally.
inline std::optional<Failure> raisedFailure(const std::function<void()>& action) {
  try {
    action();
  } catch (const Failure& failure) {
    return failure;
  }
  return std::nullopt;
}

}  // namespace cdmark::testing
