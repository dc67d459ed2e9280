#!/usr/bin/env bash
# Installs, with apt-get, the Debian packages of the named groups that the machine lacks, and
# nothing else: a machine that has them all is left alone without a call to apt-get.
#
#   scripts/install-deps.sh GROUP...     groups: build test fuzz memcheck package windows fresh
#
#   build     compiler, CMake, Ninja and the libraries cdmark links (scripts/demo.sh)
#   test      the test suite: GoogleTest, libvterm, libfiu, strace, xfsprogs, e2fsprogs,
#             mount, and the package test's tools
#   fuzz      clang and its libFuzzer runtime (scripts/fuzz.sh)
#   memcheck  valgrind (scripts/valgrind-run.sh)
#   package   what the Debian package is built and checked with (scripts/package.sh)
#   windows   the mingw-w64 cross compiler, googletest's sources and wine
#             (scripts/build-windows.sh)
#   fresh     mmdebstrap, which makes the fresh Debian root of scripts/fresh-machine-check.sh
#
# When another package manager holds the lock, apt-get waits for it (up to ten minutes)
# instead of failing.
set -euo pipefail

group_packages() {
  case "$1" in
    build)
      echo cmake ninja-build g++ pkg-config
      echo libncurses-dev  # terminfo (tinfo) for the screen
      echo libasound2-dev  # tones through ALSA
      ;;
    test)
      echo libgtest-dev         # the test suite
      echo libvterm-dev         # the end-to-end runs read the screen back through a terminal emulator
      echo libfiu-dev fiu-utils # the real program's runs with failing system calls
      echo strace               # system calls failed on the real program
      echo xfsprogs e2fsprogs   # an XFS image whose files share extents, for the backup's
                                # clone, and filefrag to show them
      echo mount                # mount and losetup: runs on a small tmpfs, a read-only mount
                                # and the XFS image, in a mount namespace of their own
      group_packages package    # the package_deb test builds and checks the package
      ;;
    fuzz) echo clang libclang-rt-14-dev ;;  # the libFuzzer targets
    memcheck) echo valgrind ;;              # one whole run under memcheck
    package)
      echo dpkg-dev  # dpkg-shlibdeps works out the package's dependencies
      echo man-db    # the manual pages are opened with man
      echo lintian   # the package is checked with lintian
      ;;
    windows)
      echo cmake ninja-build
      echo g++-mingw-w64-x86-64-posix  # the posix thread model, so std::thread works
      echo googletest                  # its sources, built for Windows
      echo wine64 wine                 # the Windows tests run under wine
      ;;
    fresh) echo mmdebstrap ;;  # a minimal Debian root for the fresh-machine check
    *)
      echo "install-deps: unknown group '$1' (groups: build test fuzz memcheck package windows fresh)" >&2
      return 2
      ;;
  esac
}

# A package counts as installed when dpkg wants it installed and has unpacked and configured
# it, with triggers still pending or awaited counted as installed too: "ii", "it" or "iw".
installed() {
  local status
  status="$(dpkg-query -W -f='${db:Status-Abbrev}' "$1" 2>/dev/null)" || return 1
  case "$status" in
    ii* | it* | iw*) return 0 ;;
    *) return 1 ;;
  esac
}

if [ $# -eq 0 ]; then
  echo "usage: scripts/install-deps.sh GROUP... (groups: build test fuzz memcheck package windows fresh)" >&2
  exit 2
fi

packages=()
for group in "$@"; do
  listed="$(group_packages "$group")" || exit 2
  while read -r -a words; do
    packages+=("${words[@]}")
  done < <(sed 's/#.*//' <<<"$listed")
done

# Each package once, though two groups may name it.
missing=()
for package in $(printf '%s\n' "${packages[@]}" | sort -u); do
  installed "$package" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
lock_wait=(-o DPkg::Lock::Timeout=600)
$sudo apt-get "${lock_wait[@]}" update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get "${lock_wait[@]}" install -y -qq \
  --no-install-recommends "${missing[@]}"
