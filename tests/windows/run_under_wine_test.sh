#!/bin/sh
# The Windows tests' emulator starts a run again only for wine's own two faults, at most three
# runs in all, logs each retry, and hands every other outcome on as it came. A stand-in wine on
# PATH plays each case: it answers the runs in turn from a script of outcomes.
#
#   run_under_wine_test.sh EMULATOR
set -eu

emulator=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "run_under_wine test failed: $*" >&2
  exit 1
}

# The stand-in: run n does what line n of $scratch/outcomes says.
mkdir "$scratch/bin"
cat >"$scratch/bin/wine" <<'STANDIN'
#!/bin/sh
count=$(($(cat "$OUTCOMES.count" 2>/dev/null || echo 0) + 1))
echo "$count" >"$OUTCOMES.count"
case $(sed -n "${count}p" "$OUTCOMES") in
  nothing) exit 1 ;;
  dl-fini) echo "[  PASSED  ] 1 test."; echo "Inconsistency detected by ld.so: dl-fini.c: 87: _dl_fini: Assertion failed!" >&2; exit 127 ;;
  failed) echo "[  FAILED  ] 1 test"; exit 1 ;;
  silent-pass) exit 0 ;;
  *) echo "[  PASSED  ] 1 test."; exit 0 ;;
esac
STANDIN
chmod +x "$scratch/bin/wine"

# outcomes... -> expected status, expected runs, expected retries logged
check() {
  name=$1 outcomes=$2 status=$3 runs=$4 retries=$5
  printf '%s\n' $outcomes >"$scratch/outcomes"
  rm -f "$scratch/outcomes.count" "$scratch/log"
  : >"$scratch/log"
  found=0
  PATH="$scratch/bin:$PATH" OUTCOMES="$scratch/outcomes" CDMARK_WINE_RETRY_LOG="$scratch/log" \
    "$emulator" test.exe --gtest_filter=X >"$scratch/out" 2>"$scratch/err" || found=$?
  [ "$found" -eq "$status" ] || fail "$name: status $found, not $status"
  [ "$(cat "$scratch/outcomes.count")" -eq "$runs" ] || fail "$name: $(cat "$scratch/outcomes.count") runs, not $runs"
  [ "$(wc -l <"$scratch/log")" -eq "$retries" ] || fail "$name: $(wc -l <"$scratch/log") retries logged, not $retries"
}

check "a pass is handed on" "pass" 0 1 0
check "a test's failure is not retried" "failed pass" 1 1 0
check "a start wine failed is retried" "nothing pass" 0 2 1
check "the dl-fini fault is retried" "dl-fini pass" 0 2 1
grep -q "ld.so's dl-fini check" "$scratch/err" || fail "the retry is not said on standard error"
grep -q "test.exe --gtest_filter=X" "$scratch/log" || fail "the log does not name the run"
grep -q -F "[  PASSED  ] 1 test." "$scratch/out" || fail "the passing run's output is not handed on"
check "at most three runs" "nothing nothing nothing pass" 1 3 2
check "the third run's dl-fini fault is handed on" "dl-fini dl-fini dl-fini" 127 3 2
check "a silent pass is a pass" "silent-pass" 0 1 0
echo "run_under_wine test passed"
