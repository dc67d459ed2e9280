#!/usr/bin/env bash
# Builds cdmark.exe and farea.exe for Windows on a Debian machine and packs them with the README
# into a zip (build-windows/cdmark-*-win64.zip). It installs the cross compiler, and wine for
# the tests that follow (ctest --preset windows), when they are missing; run as root or with
# sudo rights for that. The build itself runs no wine: the tests are listed when ctest runs
# them, in a wine prefix under build-windows/.
#
# CDMARK_JOBS sets how many compilers run at once (every core by default).
set -euo pipefail
cd "$(dirname "$0")/.."

jobs="${CDMARK_JOBS:-$(nproc)}"
scripts/install-deps.sh windows
cmake --preset windows -DCDMARK_WERROR=ON >/dev/null
cmake --build --preset windows -j "$jobs"
(cd build-windows && cpack -G ZIP)
ls build-windows/*.zip
