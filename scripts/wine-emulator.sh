#!/usr/bin/env bash
# Runs one Windows program under Wine for ctest, in the tests' own Wine prefix under build/.
# Without an X display it starts a virtual one for this program alone.
here=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX="${WINEPREFIX:-$here/build/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a "$0" "$@"
fi
exec wine "$@"
