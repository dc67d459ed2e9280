#!/usr/bin/env bash
# Configures build/ with the release preset for a command that builds only the programs
# (scripts/demo.sh, scripts/package.sh), so that the configure never fails for the test suite
# or the benchmarks, whose libraries that command does not install.
#
# A build/ that configures whole as it stands keeps its options: one that scripts/test.sh made
# keeps its tests. Any other (none yet, or one a failed configure left half made, or one whose
# tests need what the machine no longer has) is configured afresh with the tests and the
# benchmarks off. A build/ is never taken as configured without CMake saying so.
set -euo pipefail
cd "$(dirname "$0")/.."

log="$(mktemp "${TMPDIR:-/tmp}/cdmark-configure.XXXXXX")"
trap 'rm -f "$log"' EXIT
if [ -f build/CMakeCache.txt ] && cmake --preset release >"$log" 2>&1; then
  exit 0
fi
cmake --preset release -DCDMARK_BUILD_TESTS=OFF -DCDMARK_BUILD_BENCH=OFF >/dev/null
