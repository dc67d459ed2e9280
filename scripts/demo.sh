#!/usr/bin/env bash
# Builds cdmark, makes a small sample board in demo-board/ and runs cdmark on it for CD 7.
# One area of the board is already on CD 7, so cdmark warns and asks; answer y to go on.
# It installs only what the build needs, and only what the machine lacks.
#
# CDMARK_JOBS sets how many compilers run at once (every core by default).
set -euo pipefail
cd "$(dirname "$0")/.."

jobs="${CDMARK_JOBS:-$(nproc)}"
scripts/install-deps.sh build
# The demo needs neither the test suite nor the benchmarks, nor their libraries.
scripts/configure-release.sh
cmake --build --preset release -j "$jobs" --target cdmark farea make-demo-board
build/make-demo-board demo-board
echo
echo "The board before the run (farea list demo-board):"
build/farea list demo-board
echo
read -r -p "Press Enter to run: cdmark demo-board 7 " _ || true
status=0
build/cdmark demo-board 7 || status=$?
echo
echo
if [ "$status" -eq 1 ]; then
  echo "The answer declined, so nothing changed (exit status 1)."
elif [ -f demo-board/MWORK/FAREA.002 ]; then
  echo "What the run changed (farea diff demo-board), exit status $status:"
  build/farea diff demo-board || true
else
  echo "cdmark ended with exit status $status before it backed the board up: nothing changed."
fi
