#!/bin/sh
# ctest's emulator for the Windows test programs, for their runs and their discovery: sets
# where wine keeps its things, then hands the run to tests/windows/run_under_wine.sh.
#
#   wine-settings.sh PREFIX PROGRAM [ARGUMENT...]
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
exec "$(dirname "$0")/../tests/windows/run_under_wine.sh" "$@"
