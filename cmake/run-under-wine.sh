#!/bin/sh
# Runs a Windows test program under wine, for ctest and its test discovery.
#
#   run-under-wine.sh PREFIX PROGRAM [ARGUMENT...]
#
# The wine prefix is WINEPREFIX when that names one, else PREFIX (in the build directory), so
# running the tests writes nothing of wine's into the home directory. Nor does anything else of
# wine's: its menu builder is off, and its sound goes through ALSA, never a PulseAudio client,
# which would make a directory there.
set -eu
prefix=$1
shift
WINEPREFIX=${WINEPREFIX:-$prefix}
WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}winemenubuilder.exe=d;winepulse.drv=d"
export WINEPREFIX WINEDLLOVERRIDES
exec wine "$@"
