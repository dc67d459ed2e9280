/*
 * Keeps at most one code: a later record replaces an earlier one, and taking empties the slot.
 */
#include "failure/pending_failure.h"

namespace cdmark {
namespace {
std::optional<FailureCode> pending;
}

void recordPendingFailure(FailureCode code) { pending = code; }

std::optional<FailureCode> takePendingFailure() {
  std::optional<FailureCode> taken = pending;
  pending.reset();
  return taken;
}

}  // namespace cdmark
