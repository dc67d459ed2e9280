#!/bin/sh
# The Debian package as an operator gets it: built with cpack from the build directory, checked
# by lintian (no error, no warning), unpacked with dpkg -x into a scratch root, and both
# programs run from there. The manual pages must open with man (or at least render with groff),
# without warnings. From a build that is not the release preset's (a sanitizer or debug build)
# cpack must refuse and make no package.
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
command -v lintian >/dev/null 2>&1 || skip "lintian is not installed"

# The value of a variable in the build's cache.
cached() {
  sed -n "s/^$1:[A-Z]*=//p" "$build_dir/CMakeCache.txt"
}
fit_build=yes
[ "$(cached CMAKE_BUILD_TYPE)" = Release ] || fit_build=no
for flags in CMAKE_CXX_FLAGS CMAKE_CXX_FLAGS_RELEASE CMAKE_EXE_LINKER_FLAGS; do
  case "$(cached "$flags")" in
    *-fsanitize*) fit_build=no ;;
  esac
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cpack_status=0
"$cpack" -G DEB --config "$build_dir/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  cpack_status=$?
if [ "$fit_build" = no ]; then
  [ "$cpack_status" -ne 0 ] || fail "cpack made a package from a build that is not the release preset's"
  grep -q "made only from the release preset" "$scratch/cpack.log" ||
    { cat "$scratch/cpack.log"; fail "cpack refused without saying why"; }
  set -- "$scratch"/out/*.deb
  [ ! -e "$1" ] || fail "cpack refused but left $1"
  echo "package test passed: cpack refuses this build ($(cached CMAKE_BUILD_TYPE))"
  exit 0
fi
[ "$cpack_status" -eq 0 ] || { cat "$scratch/cpack.log"; fail "cpack -G DEB"; }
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
for path in ./usr/bin/cdmark ./usr/bin/farea ./usr/share/man/man1/cdmark.1.gz \
  ./usr/share/man/man1/farea.1.gz ./usr/share/doc/cdmark/copyright \
  ./usr/share/doc/cdmark/changelog.gz; do
  echo "$contents" | grep -q " $path\$" || fail "the package lacks $path"
done

# lintian's errors and warnings; its notes (I:, P:) are not faults.
lintian --fail-on error,warning "$deb" >"$scratch/lintian.log" 2>"$scratch/lintian.err" ||
  { cat "$scratch/lintian.log" "$scratch/lintian.err"; fail "lintian found errors or warnings"; }
if grep -E '^[EW]: ' "$scratch/lintian.log"; then
  fail "lintian found errors or warnings"
fi

root=$scratch/root
dpkg -x "$deb" "$root"

# The changelog's latest entry is the version packaged.
version=$(dpkg-deb -f "$deb" Version)
head_line=$(gzip -dc "$root/usr/share/doc/cdmark/changelog.gz" | head -1)
case "$head_line" in
  "cdmark ($version) "*) ;;
  *) fail "the changelog's latest entry is not version $version: $head_line" ;;
esac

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

# The packaged cdmark names the package's version.
[ "$("$root/usr/bin/cdmark" --version)" = "cdmark $version" ] ||
  fail "cdmark --version is not the package's $version: $("$root/usr/bin/cdmark" --version)"

# The manual pages.
for page in cdmark farea; do
  packaged=$root/usr/share/man/man1/$page.1.gz
  file=$scratch/$page.1
  gzip -dc "$packaged" >"$file" || fail "$page.1.gz does not unpack"
  if command -v man >/dev/null 2>&1; then
    MANPAGER=cat MANWIDTH=80 man -l "$packaged" >"$scratch/$page.txt" 2>"$scratch/$page.err" ||
      fail "man -l $page.1.gz"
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
