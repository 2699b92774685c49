#!/usr/bin/env bash
# Runs every test: the portable core natively, then the Windows tests under Wine on a virtual display.
# Usage: scripts/test.sh [native|win]   (default: both)
set -uo pipefail
source "$(dirname "$0")/env.sh"
cd "$ROOT"
level=${1:-all}
status=0

if [ "$level" = all ] || [ "$level" = native ]; then
    echo "== native tests"
    ctest --test-dir "$BUILD/native" --output-on-failure -j"$JOBS" || status=1
fi

if [ "$level" = all ] || [ "$level" = win ]; then
    echo "== Windows tests under Wine"
    export WINEPREFIX="$BUILD/wineprefix"
    ensure_wine_prefix "$WINEPREFIX"
    xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
        wineserver -p
        ctest --test-dir "$0/win64" --output-on-failure
        rc=$?
        wineserver -k
        exit $rc' "$BUILD" || status=1
fi
exit $status
