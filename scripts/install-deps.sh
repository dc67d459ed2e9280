#!/usr/bin/env bash
# Installs, with apt-get, the Debian packages the build and the tests need and the machine lacks.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libncurses-dev      # terminfo (tinfo) for the screen
  libasound2-dev      # tones through ALSA
  libgtest-dev        # the test suite
  libvterm-dev        # the end-to-end runs read the screen back through a terminal emulator
  libfiu-dev fiu-utils  # the real program's runs with failing system calls
  clang libclang-rt-14-dev  # the libFuzzer targets (scripts/fuzz.sh)
  valgrind            # one whole run under memcheck (scripts/valgrind-run.sh)
  dpkg-dev man-db     # the Debian package is built and its manual pages opened in a test
  "$@"
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
