#!/bin/sh
# Builds cdmark, the floor program and the full-run benchmark optimised and runs the benchmark.
# Arguments go to the benchmark: [cdmark binary] [floor binary] [areas] [rounds].
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-"$source_dir/build-bench"}
cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCDMARK_BUILD_TESTS=OFF >/dev/null
cmake --build "$build_dir" --target cdmark floor_run full_run_bench >/dev/null
exec "$build_dir/bench/full_run_bench" "$@"
