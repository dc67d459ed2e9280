#!/bin/sh
# make-demo-board's command line: --help and -h print the usage and make nothing; an unknown
# option, no argument or two are refused with the usage and status 2, and make nothing; a
# board name makes the board.
#
#   make_demo_board_test.sh MAKE_DEMO_BOARD
set -eu

make_demo_board=$1
fail() {
  echo "make-demo-board test failed: $*" >&2
  exit 1
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"

# expect STATUS STREAM ARGUMENT...: the status, and the stream (out or err) the usage goes to.
expect() {
  status=$1
  stream=$2
  shift 2
  actual=0
  "$make_demo_board" "$@" >out 2>err || actual=$?
  [ "$actual" -eq "$status" ] || fail "make-demo-board $*: status $actual, not $status"
  grep -q '^usage: make-demo-board BOARD' "$stream" || fail "make-demo-board $*: no usage on std$stream"
  [ -z "$(ls)" ] || [ "$(ls | tr '\n' ' ')" = "err out " ] || fail "make-demo-board $*: made $(ls)"
}

expect 0 out --help
expect 0 out -h
expect 2 err --bogus
expect 2 err -x
expect 2 err
expect 2 err one two

"$make_demo_board" board >/dev/null || fail "make-demo-board board failed"
[ "$(wc -c <board/MWORK/FAREA.DAT)" -eq $((8 * 4096)) ] || fail "board/MWORK/FAREA.DAT is not 8 areas"
echo "make-demo-board test passed"
