#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer on)
# and runs each for a bounded time on a copy of its seed corpus in fuzz/corpus/, all at once.
# Fails when any target finds an input that crashes it or breaks its invariant; the input is
# kept in the run's directory and shown.
#
#   scripts/fuzz.sh                 every target, 30 s each
#   CDMARK_FUZZ_SECONDS=300 scripts/fuzz.sh text_field_fuzzer
#
# CDMARK_FUZZ_BUILD names the build directory (build-fuzz/ by default).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${CDMARK_FUZZ_SECONDS:-30}"
build="${CDMARK_FUZZ_BUILD:-build-fuzz}"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(text_to_number_fuzzer key_line_editor_fuzzer first_field_fuzzer host_names_fuzzer
           text_field_fuzzer screen_model_fuzzer)
fi

scripts/install-deps.sh build fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCDMARK_FUZZ=ON -DCDMARK_BUILD_TESTS=OFF -DCDMARK_BUILD_BENCH=OFF -DCDMARK_WERROR=ON >/dev/null
cmake --build "$build" --target "${targets[@]}"

runs="$(mktemp -d "${TMPDIR:-/tmp}/cdmark-fuzz.XXXXXX")"
echo "Fuzzing ${#targets[@]} target(s) for ${seconds} s each in $runs"

pids=()
for target in "${targets[@]}"; do
  mkdir -p "$runs/$target/corpus" "$runs/$target/findings"
  cp -r "fuzz/corpus/$target/." "$runs/$target/corpus/"
  # -error_exitcode makes a finding distinct from libFuzzer's own failures; the sanitizers'
  # reports and the broken invariant's line go to the log.
  "$build/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 \
    -rss_limit_mb=2048 -error_exitcode=77 -artifact_prefix="$runs/$target/findings/" \
    "$runs/$target/corpus" >"$runs/$target/log" 2>&1 &
  pids+=($!)
done

failed=0
printf '%-26s %14s %10s  %s\n' target executions "exec/s" outcome
for i in "${!targets[@]}"; do
  target="${targets[$i]}"
  status=0
  wait "${pids[$i]}" || status=$?
  executions="$(sed -n 's/^stat::number_of_executed_units: *//p' "$runs/$target/log" | tail -1)"
  rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$runs/$target/log" | tail -1)"
  findings=("$runs/$target/findings/"*)
  if [ "$status" -eq 0 ] && [ ! -e "${findings[0]}" ]; then
    outcome="no finding"
  else
    outcome="FINDING (exit $status)"
    failed=1
  fi
  printf '%-26s %14s %10s  %s\n' "$target" "${executions:-?}" "${rate:-?}" "$outcome"
done

if [ "$failed" -ne 0 ]; then
  for target in "${targets[@]}"; do
    for finding in "$runs/$target/findings/"*; do
      [ -e "$finding" ] || continue
      echo
      echo "== $target: $finding"
      grep -E 'invariant broken|ERROR: |SUMMARY: |runtime error' "$runs/$target/log" | head -20 || true
      od -A d -t x1z "$finding" | head -20
      echo "Replay: $build/fuzz/$target $finding"
    done
  done
  exit 1
fi
rm -rf "$runs"
