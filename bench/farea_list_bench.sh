#!/bin/sh
# Builds farea and its list benchmark optimised and runs the benchmark. Arguments go to the
# benchmark: [farea binary] [areas] [rounds].
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-"$source_dir/build-bench"}
cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCDMARK_BUILD_TESTS=OFF >/dev/null
cmake --build "$build_dir" --target farea farea_list_bench >/dev/null
if [ $# -eq 0 ]; then set -- "$build_dir/farea"; fi
exec "$build_dir/bench/farea_list_bench" "$@"
