#!/usr/bin/env bash
# Builds the release configuration with warnings as errors and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset release -DCDMARK_WERROR=ON >/dev/null
cmake --build --preset release
ctest --preset release -j "$(nproc)"
