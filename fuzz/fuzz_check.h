#pragma once
// How a fuzz target reports a broken invariant: a line naming it, then abort(), which libFuzzer
// takes as a finding and saves the input that caused it.

#include <cstdio>
#include <cstdlib>

namespace cdmark::fuzz {

inline void require(bool holds, const char* invariant) {
  if (holds) return;
  std::fprintf(stderr, "invariant broken: %s\n", invariant);
  std::abort();
}

}  // namespace cdmark::fuzz
