#!/bin/sh
# Builds cdmark and the slow-terminal benchmark optimised and runs the benchmark. Arguments go
# to the benchmark: [cdmark binary] [rounds].
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-"$source_dir/build-bench"}
cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCDMARK_BUILD_TESTS=OFF >/dev/null
cmake --build "$build_dir" --target cdmark slow_terminal_bench >/dev/null
exec "$build_dir/bench/slow_terminal_bench" "$@"
