#!/usr/bin/env bash
# Builds cdmark, makes a small sample board in demo-board/ and runs cdmark on it for CD 7.
# One area of the board is already on CD 7, so cdmark warns and asks; answer y to go on.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release >/dev/null
build/make-demo-board demo-board
build/cdmark demo-board 7 || true
echo
echo "The board after the run:"
build/make-demo-board --show demo-board
