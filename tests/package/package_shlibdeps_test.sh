#!/bin/sh
# cpack refuses to make the Debian package when dpkg-shlibdeps is missing, says why, and
# leaves no package behind: without it the package would depend on nothing. On a machine that
# has dpkg-shlibdeps it is hidden from cpack in a mount namespace of the test's own (root).
#
#   package_shlibdeps_test.sh BUILD_DIR CPACK
set -eu

build_dir=$1
cpack=$2

# ctest reports this status as a skip (SKIP_RETURN_CODE).
skip() {
  echo "package shlibdeps test skipped: $*"
  exit 77
}
fail() {
  echo "package shlibdeps test failed: $*" >&2
  exit 1
}

cached() {
  sed -n "s/^$1:[A-Z]*=//p" "$build_dir/CMakeCache.txt"
}
# Any other build is refused before dpkg-shlibdeps is looked for (the package_deb test).
[ "$(cached CMAKE_BUILD_TYPE)" = Release ] || skip "not a release build"
case "$(cached CMAKE_CXX_FLAGS) $(cached CMAKE_EXE_LINKER_FLAGS)" in
  *-fsanitize*) skip "a sanitizer build" ;;
esac

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Every dpkg-shlibdeps cpack could find, on PATH or in /usr/bin, covered by a file it may not
# run.
hide=""
for place in $(echo "$PATH" | tr ':' ' ') /usr/bin; do
  [ -e "$place/dpkg-shlibdeps" ] && hide="$hide mount --bind /dev/null '$place/dpkg-shlibdeps' &&"
done
status=0
if [ -z "$hide" ]; then
  "$cpack" -G DEB --config "$build_dir/CPackConfig.cmake" -B "$scratch/out" \
    >"$scratch/cpack.log" 2>&1 || status=$?
else
  [ "$(id -u)" -eq 0 ] || skip "dpkg-shlibdeps is installed and only root can hide it"
  unshare -m true 2>/dev/null || skip "no mount namespace may be made here (unshare -m refused)"
  unshare -m --propagation private sh -c "$hide exec \"\$0\" -G DEB --config \"\$1\" -B \"\$2\"" \
    "$cpack" "$build_dir/CPackConfig.cmake" "$scratch/out" >"$scratch/cpack.log" 2>&1 || status=$?
fi

[ "$status" -ne 0 ] || { cat "$scratch/cpack.log"; fail "cpack made a package without dpkg-shlibdeps"; }
grep -q "dpkg-shlibdeps is not installed" "$scratch/cpack.log" ||
  { cat "$scratch/cpack.log"; fail "cpack refused without saying why"; }
grep -q "dpkg-dev" "$scratch/cpack.log" || { cat "$scratch/cpack.log"; fail "cpack did not name dpkg-dev"; }
set -- "$scratch"/out/*.deb
[ ! -e "$1" ] || fail "cpack refused but left $1"
echo "package shlibdeps test passed: cpack refuses without dpkg-shlibdeps"
