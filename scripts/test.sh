#!/usr/bin/env bash
# Builds the release configuration with warnings as errors and runs every test. It installs
# only what the build and the tests need, and only what the machine lacks.
#
# CDMARK_JOBS sets how many compilers and tests run at once (every core by default).
set -euo pipefail
cd "$(dirname "$0")/.."

jobs="${CDMARK_JOBS:-$(nproc)}"
scripts/install-deps.sh build test
# The benchmarks are built too, so that they compile with warnings as errors, even in a build/
# that scripts/demo.sh configured without them.
cmake --preset release -DCDMARK_WERROR=ON -DCDMARK_BUILD_TESTS=ON -DCDMARK_BUILD_BENCH=ON >/dev/null
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs"
