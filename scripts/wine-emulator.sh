#!/usr/bin/env bash
# Runs one Windows program under Wine for ctest, in the tests' own Wine prefix under build/.
# Without an X display it starts a virtual one for this program alone.
#
# The program's output goes through a file: Wine's helper processes (services, the desktop
# window) outlive the program and keep whatever output they inherited open, and ctest would wait
# for them to close its pipe.
here=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX="${WINEPREFIX:-$here/build/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
# No offers to download add-ons; no menu entries on this machine for shortcuts made in the prefix.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}"
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a "$0" "$@"
fi
out=$(mktemp)
trap 'rm -f "$out"' EXIT
wine "$@" >"$out" 2>&1 </dev/null
rc=$?
cat "$out"
exit $rc
