#!/usr/bin/env bash
# Builds cdmark.exe and farea.exe for Windows on a Debian machine and packs them with the README
# into a zip (build-windows/cdmark-*-win64.zip). Installs the cross compiler and wine (to run
# the tests) when they are missing; run as root or with sudo rights for that.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++-mingw-w64-x86-64-posix googletest wine64 wine)
missing=()
# Installed means unpacked and configured: "ii", or "it"/"iw" with triggers still pending.
for package in "${packages[@]}"; do
  case "$(dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null)" in
    ii* | it* | iw*) ;;
    *) missing+=("$package") ;;
  esac
done
if ((${#missing[@]} > 0)); then
  sudo=()
  [[ $(id -u) -eq 0 ]] || sudo=(sudo)
  "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -o DPkg::Lock::Timeout=600 "${missing[@]}"
fi

cmake --preset windows -DCDMARK_WERROR=ON
cmake --build --preset windows -j 4
(cd build-windows && cpack -G ZIP)
ls build-windows/*.zip
