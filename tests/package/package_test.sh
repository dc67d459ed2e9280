#!/bin/sh
# The Debian package as an operator gets it: built with cpack from the build directory,
# unpacked with dpkg -x into a scratch root, and both programs run from there. The manual pages
# must open with man (or at least render with groff), without warnings.
#
#   package_test.sh BUILD_DIR CPACK MAKE_DEMO_BOARD
set -eu

build_dir=$1
cpack=$2
make_demo_board=$3

# ctest reports this status as a skip (SKIP_RETURN_CODE).
skip() {
  echo "package test skipped: $*"
  exit 77
}
fail() {
  echo "package test failed: $*" >&2
  exit 1
}

command -v dpkg-deb >/dev/null 2>&1 || skip "dpkg-deb is not installed"
command -v dpkg-shlibdeps >/dev/null 2>&1 || skip "dpkg-shlibdeps (dpkg-dev) is not installed"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

"$cpack" -G DEB --config "$build_dir/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; fail "cpack -G DEB"; }
set -- "$scratch"/out/*.deb
[ $# -eq 1 ] && [ -f "$1" ] || fail "cpack made no single .deb: $*"
deb=$1
echo "built $(basename "$deb")"

[ "$(dpkg-deb -f "$deb" Package)" = cdmark ] || fail "the package is not named cdmark"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
case "$depends" in
  *libc6*) ;;
  *) fail "no runtime dependencies worked out (Depends: $depends)" ;;
esac

contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/cdmark ./usr/bin/farea ./usr/share/man/man1/cdmark.1 \
  ./usr/share/man/man1/farea.1; do
  echo "$contents" | grep -q " $path\$" || fail "the package lacks $path"
done

root=$scratch/root
dpkg -x "$deb" "$root"

# farea from the package on a small board.
"$make_demo_board" "$scratch/board" >/dev/null
"$root/usr/bin/farea" list "$scratch/board" >"$scratch/list" 2>"$scratch/list.err" ||
  { cat "$scratch/list.err"; fail "farea list failed"; }
[ "$(wc -l <"$scratch/list")" -eq 9 ] || { cat "$scratch/list"; fail "farea list: not 8 areas"; }
grep -q "Utilities" "$scratch/list" || fail "farea list does not show the board"
"$root/usr/bin/farea" plan "$scratch/board" 7 --json >/dev/null || fail "farea plan failed"

# cdmark from the package with a bad command line: exit status 2. Without a terminal it cannot
# clear anyone's screen, and writes its message to standard error.
status=0
if command -v setsid >/dev/null 2>&1; then
  TERM=dumb setsid -w "$root/usr/bin/cdmark" </dev/null >"$scratch/cdmark.out" 2>"$scratch/cdmark.err" ||
    status=$?
else
  TERM=dumb "$root/usr/bin/cdmark" </dev/null >"$scratch/cdmark.out" 2>"$scratch/cdmark.err" ||
    status=$?
fi
[ "$status" -eq 2 ] || fail "cdmark without arguments exited with $status, not 2"
grep -q "Invalid command line parameter!" "$scratch/cdmark.err" ||
  fail "cdmark did not say why: $(cat "$scratch/cdmark.err")"

# The manual pages.
for page in cdmark farea; do
  file=$root/usr/share/man/man1/$page.1
  if command -v man >/dev/null 2>&1; then
    MANPAGER=cat MANWIDTH=80 man -l "$file" >"$scratch/$page.txt" 2>"$scratch/$page.err" ||
      fail "man -l $page.1"
  elif command -v groff >/dev/null 2>&1; then
    groff -man -Tutf8 "$file" >"$scratch/$page.txt" 2>"$scratch/$page.err" || fail "groff $page.1"
  else
    echo "neither man nor groff is installed: the manual pages were not opened"
    continue
  fi
  [ ! -s "$scratch/$page.err" ] || { cat "$scratch/$page.err"; fail "$page.1 renders with warnings"; }
  grep -q "EXIT STATUS" "$scratch/$page.txt" || fail "$page.1 has no EXIT STATUS section"
  if [ "$page" = cdmark ]; then
    grep -q "FAILURE CODES" "$scratch/$page.txt" || fail "cdmark.1 has no failure codes"
  fi
  if command -v groff >/dev/null 2>&1; then
    warnings=$(groff -man -Tutf8 -ww -z "$file" 2>&1)
    [ -z "$warnings" ] || fail "$page.1: $warnings"
  fi
done
echo "package test passed"
