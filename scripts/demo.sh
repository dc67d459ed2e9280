#!/usr/bin/env bash
# Builds cdmark, makes a small sample board in demo-board/ and runs cdmark on it for CD 7.
# One area of the board is already on CD 7, so cdmark warns and asks; answer y to go on.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release >/dev/null
build/make-demo-board demo-board
echo
echo "The board before the run (farea list demo-board):"
build/farea list demo-board
echo
read -r -p "Press Enter to run: cdmark demo-board 7 " _ || true
build/cdmark demo-board 7 || true
echo
echo
echo "What the run changed (farea diff demo-board):"
build/farea diff demo-board || true
