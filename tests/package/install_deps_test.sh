#!/bin/sh
# scripts/install-deps.sh against a package database it is shown through a stand-in
# dpkg-query, with a stand-in apt-get that records its calls: it asks apt-get for exactly the
# packages of the named groups that are not installed, counts packages with pending or awaited
# triggers as installed, waits for the package lock instead of failing, and does not call
# apt-get at all when nothing is missing.
#
#   install_deps_test.sh SOURCE_DIR
set -eu

install_deps=$1/scripts/install-deps.sh
fail() {
  echo "install-deps test failed: $*" >&2
  exit 1
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/bin" "$scratch/status"

# dpkg-query -W -f='${db:Status-Abbrev}' PACKAGE: the status kept in status/PACKAGE, or dpkg's
# answer for a package it has never heard of.
cat >"$scratch/bin/dpkg-query" <<'EOF'
#!/bin/sh
for package; do :; done
if [ -f "$CDMARK_TEST_STATUS/$package" ]; then
  cat "$CDMARK_TEST_STATUS/$package"
else
  echo "dpkg-query: no packages found matching $package" >&2
  exit 1
fi
EOF
printf '#!/bin/sh\necho "$*" >>"$CDMARK_TEST_CALLS"\n' >"$scratch/bin/apt-get"
printf '#!/bin/sh\nexec "$@"\n' >"$scratch/bin/sudo"
chmod +x "$scratch/bin/dpkg-query" "$scratch/bin/apt-get" "$scratch/bin/sudo"

build_packages="cmake ninja-build g++ pkg-config libncurses-dev libasound2-dev"
test_packages="libgtest-dev libvterm-dev libfiu-dev fiu-utils strace xfsprogs e2fsprogs mount dpkg-dev man-db lintian"

# mark STATUS PACKAGE...: the database holds each PACKAGE with STATUS.
mark() {
  status=$1
  shift
  for package; do printf '%s ' "$status" >"$scratch/status/$package"; done
}
forget_all() {
  rm -f "$scratch/status/"* "$scratch/calls"
}
# run EXPECTED_STATUS GROUP...: install-deps for the groups, with the status it must end with.
run() {
  expected=$1
  shift
  : >"$scratch/calls"
  status=0
  PATH="$scratch/bin:$PATH" CDMARK_TEST_STATUS="$scratch/status" CDMARK_TEST_CALLS="$scratch/calls" \
    bash "$install_deps" "$@" >"$scratch/out" 2>&1 || status=$?
  [ "$status" -eq "$expected" ] ||
    { cat "$scratch/out"; fail "install-deps $* ended with $status, not $expected"; }
}
expect_no_apt_get() {
  [ ! -s "$scratch/calls" ] || fail "$1: apt-get was called: $(cat "$scratch/calls")"
}
# expect_install CASE PACKAGES: apt-get updated once and installed exactly PACKAGES, both calls
# waiting for the lock.
expect_install() {
  [ "$(wc -l <"$scratch/calls")" -eq 2 ] || fail "$1: not two apt-get calls: $(cat "$scratch/calls")"
  grep -q -- '-o DPkg::Lock::Timeout=600 update' "$scratch/calls" ||
    fail "$1: no update that waits for the lock: $(cat "$scratch/calls")"
  install=$(grep -- ' install ' "$scratch/calls") || fail "$1: no install: $(cat "$scratch/calls")"
  case "$install" in
    "-o DPkg::Lock::Timeout=600 install "*) ;;
    *) fail "$1: the install does not wait for the lock: $install" ;;
  esac
  asked=$(echo "$install" | tr ' ' '\n' | grep -v -e '^-' -e '^install$' -e '^DPkg::' | sort | tr '\n' ' ')
  wanted=$(echo "$2" | tr ' ' '\n' | sort | tr '\n' ' ')
  [ "$asked" = "$wanted" ] || fail "$1: installed '$asked', not '$wanted'"
}

# The demo's group needs nothing of the test suite's.
forget_all
mark 'ii ' $build_packages
run 0 build
expect_no_apt_get "build group installed, test group absent"

# Triggers pending or awaited: installed, not missing.
forget_all
mark 'ii ' $build_packages $test_packages
mark 'it ' cmake lintian
mark 'iw ' g++ libgtest-dev
run 0 build test
expect_no_apt_get "packages with pending or awaited triggers"

# Removed with its configuration kept, half installed, never installed: missing.
forget_all
mark 'ii ' $build_packages
mark 'rc ' ninja-build
mark 'iU ' libasound2-dev
rm -f "$scratch/status/cmake"
run 0 build
expect_install "removed, unpacked and unknown packages" "cmake ninja-build libasound2-dev"

# The test group brings the package test's tools, lintian among them.
forget_all
mark 'ii ' $build_packages $test_packages
rm -f "$scratch/status/lintian"
run 0 build test
expect_install "lintian missing" "lintian"
run 0 build test package
expect_install "lintian named by two groups" "lintian"

# Groups of their own for the fuzz targets, memcheck and the package.
forget_all
run 0 fuzz memcheck package
expect_install "fuzz, memcheck and package" "clang libclang-rt-14-dev valgrind dpkg-dev man-db lintian"

# The Windows build's and the fresh-machine check's groups.
forget_all
mark 'ii ' cmake ninja-build
run 0 windows fresh
expect_install "windows and fresh" "g++-mingw-w64-x86-64-posix googletest wine64 wine mmdebstrap"

# No group, or one it does not know: refused, nothing installed.
forget_all
run 2
expect_no_apt_get "no group"
run 2 build tests
expect_no_apt_get "unknown group"

echo "install-deps test passed"
