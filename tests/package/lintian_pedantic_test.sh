#!/bin/sh
# The package under lintian --pedantic, notes and experimental tags shown: no error and no
# warning, and every tag left (I:, P:, X:) explained in the README by its name. From a build
# that is not fit to be packaged there is nothing to check.
#
#   lintian_pedantic_test.sh BUILD_DIR CPACK README
set -eu

build_dir=$1
cpack=$2
readme=$3

# ctest reports this status as a skip (SKIP_RETURN_CODE).
skip() {
  echo "lintian test skipped: $*"
  exit 77
}
fail() {
  echo "lintian test failed: $*" >&2
  exit 1
}

command -v lintian >/dev/null 2>&1 || skip "lintian is not installed"
command -v dpkg-shlibdeps >/dev/null 2>&1 || skip "dpkg-shlibdeps (dpkg-dev) is not installed"
cached() {
  sed -n "s/^$1:[A-Z]*=//p" "$build_dir/CMakeCache.txt"
}
[ "$(cached CMAKE_BUILD_TYPE)" = Release ] || skip "not a release build"
case "$(cached CMAKE_CXX_FLAGS) $(cached CMAKE_EXE_LINKER_FLAGS)" in
  *-fsanitize*) skip "a sanitizer build" ;;
esac

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$cpack" -G DEB --config "$build_dir/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; fail "cpack -G DEB"; }
set -- "$scratch"/out/*.deb
[ $# -eq 1 ] && [ -f "$1" ] || fail "cpack made no single .deb: $*"

lintian --pedantic --display-info --display-experimental "$1" >"$scratch/lintian.log" \
  2>"$scratch/lintian.err" || true
cat "$scratch/lintian.log"
if grep -Eq '^[EW]: ' "$scratch/lintian.log"; then
  fail "lintian --pedantic found errors or warnings"
fi

# Every tag left is named in the README, where it is explained.
for tag in $(sed -n 's/^[IPX]: [^ ]* \([a-z0-9-]*\).*/\1/p' "$scratch/lintian.log" | sort -u); do
  grep -q "\`$tag" "$readme" || fail "the README does not explain lintian's $tag"
done
echo "lintian test passed: no error, no warning, every note explained"
