#!/usr/bin/env bash
# Builds the Debian package from the release preset's build in build/ and checks it with
# lintian: build/cdmark_VERSION_ARCH.deb. It installs only what the build and the package
# need (the groups build and package), and only what the machine lacks; run as root or with
# sudo rights for that.
#
# CDMARK_JOBS sets how many compilers run at once (every core by default).
set -euo pipefail
cd "$(dirname "$0")/.."

jobs="${CDMARK_JOBS:-$(nproc)}"
scripts/install-deps.sh build package
# The package needs neither the test suite nor the benchmarks, nor their libraries.
scripts/configure-release.sh
cmake --build --preset release -j "$jobs"
rm -f build/cdmark_*.deb
(cd build && cpack -G DEB)
debs=(build/cdmark_*.deb)
# lintian's errors and warnings fail the package; its notes do not.
lintian --fail-on error,warning "${debs[@]}"
echo "The package, checked by lintian: ${debs[*]}"
