#!/usr/bin/env bash
# One whole run of the real cdmark under valgrind's memcheck, in a pseudo-terminal of script(1),
# on the demo board: the CD is in use, so the run warns, beeps and asks; the question is
# answered yes when it shows, and the backup and the marking pass follow. The run must end
# with status 0, memcheck must find no error and no leak, and the board must be marked.
#
# CDMARK_VALGRIND_BUILD names the build directory (build-valgrind/ by default).
set -euo pipefail
cd "$(dirname "$0")/.."

build="${CDMARK_VALGRIND_BUILD:-build-valgrind}"
# Long enough for the run under memcheck, short enough that a run that hangs is seen.
patience_tenths=1200

scripts/install-deps.sh build memcheck
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCDMARK_BUILD_TESTS=OFF \
  -DCDMARK_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target cdmark make-demo-board

work="$(mktemp -d "${TMPDIR:-/tmp}/cdmark-valgrind.XXXXXX")"
run_pid=""
cleanup() {
  [ -n "$run_pid" ] && kill "$run_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$build/make-demo-board" "$work/board" >/dev/null
: >"$work/alsa.conf"  # no sound device: every tone is the terminal's bell
mkfifo "$work/keys"

# script(1) gives the run a terminal of its own and copies what the run shows to screen.log;
# the keys come through the fifo, held open until the run has ended.
env -u COMSPEC TERM=xterm-256color LC_ALL=C.UTF-8 ALSA_CONFIG_PATH="$work/alsa.conf" \
  script -qefc "valgrind --error-exitcode=1 --leak-check=full --track-fds=no \
--log-file='$work/valgrind.log' '$build/cdmark' '$work/board' 7" /dev/null \
  <"$work/keys" >"$work/screen.log" 2>&1 &
run_pid=$!
exec 3>"$work/keys"

asked=no
for _ in $(seq "$patience_tenths"); do
  if grep -q 'Continue \[Y/N\]?' "$work/screen.log"; then asked=yes; break; fi
  kill -0 "$run_pid" 2>/dev/null || break
  sleep 0.1
done
[ "$asked" = yes ] && printf 'y\r' >&3

status=0
wait "$run_pid" || status=$?
run_pid=""
exec 3>&-

cat "$work/valgrind.log"
failed=0
if [ "$asked" != yes ]; then
  echo "valgrind-run: the question never showed" >&2
  failed=1
fi
if [ "$status" -ne 0 ]; then
  echo "valgrind-run: the run ended with status $status" >&2
  failed=1
fi
if ! grep -q 'ERROR SUMMARY: 0 errors' "$work/valgrind.log"; then
  echo "valgrind-run: memcheck reported errors" >&2
  failed=1
fi
if ! grep -q 'Processing File Area' "$work/screen.log" || [ ! -f "$work/board/MWORK/FAREA.002" ]; then
  echo "valgrind-run: the run did not back up and mark the board" >&2
  failed=1
fi
if [ "$failed" -ne 0 ]; then
  echo "--- what the run showed:" >&2
  cat -v "$work/screen.log" >&2
  exit 1
fi
echo "valgrind-run: a whole run, clean under memcheck"
