#!/bin/sh
# Builds the area-open benchmark optimised and runs it. Arguments go to the benchmark:
# [parent directory for its files] [records].
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-"$source_dir/build-bench"}
cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCDMARK_BUILD_TESTS=OFF >/dev/null
cmake --build "$build_dir" --target area_open_bench >/dev/null
exec "$build_dir/bench/area_open_bench" "$@"
