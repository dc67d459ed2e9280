#!/usr/bin/env bash
# ctest's emulator for the Windows test programs: runs one under wine and hands on its output
# and exit status. wine has two faults of its own that end a run without the program's verdict;
# a run that ends in one of them, and only such a run, is started again, at most three times
# in all, and each retry is said on standard error and added to the file that
# CDMARK_WINE_RETRY_LOG names (CI prints how many there were):
#  - wine fails now and then to start one of many programs started at once: the program writes
#    nothing at all, and wine ends with a nonzero status in a hundredth of a second;
#  - wine's own Unix side trips glibc's check of its list of loaded objects as the process
#    exits ("Inconsistency detected by ld.so: dl-fini.c: 87"), after the program has ended: the
#    Windows program has no Unix code, so the fault is wine's.
# Any other failure is the test's, and is handed on at once.
set -u

readonly kAttempts=3
readonly kDlFiniFault="Inconsistency detected by ld.so: dl-fini.c"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The wine fault a failed run shows, if any.
wine_fault() {
  local status=$1
  [ "$status" -eq 0 ] && return 0
  if [ ! -s "$scratch/out" ] && [ ! -s "$scratch/err" ]; then
    echo "wine started nothing"
  elif grep -q -F "$kDlFiniFault" "$scratch/out" "$scratch/err"; then
    echo "ld.so's dl-fini check failed at wine's exit"
  fi
}

for ((attempt = 1; ; ++attempt)); do
  status=0
  wine "$@" >"$scratch/out" 2>"$scratch/err" || status=$?
  fault=$(wine_fault "$status")
  if [ -z "$fault" ] || [ "$attempt" -ge "$kAttempts" ]; then
    cat "$scratch/out"
    cat "$scratch/err" >&2
    exit "$status"
  fi
  line="wine fault ($fault, status $status), run $attempt of $kAttempts, retried: $*"
  echo "$line" >&2
  [ -n "${CDMARK_WINE_RETRY_LOG:-}" ] && echo "$line" >>"$CDMARK_WINE_RETRY_LOG"
done
