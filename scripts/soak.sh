#!/usr/bin/env bash
# The long runs that make test only samples, with their figures:
#   1. every fuzz target for SOAK_FUZZ_RUNS executions (default 10 million; SOAK_FUZZ_RUNS=0 skips);
#   2. under Wine, the program killed SOAK_KILLS times (default 200) while it saves a list of
#      SOAK_ITEMS items (default 100000), and the start races SOAK_STARTS times each (default 50).
# Usage: scripts/soak.sh [fuzz|wine]   (default: both)
set -uo pipefail
source "$(dirname "$0")/env.sh"
cd "$ROOT"
part=${1:-all}
status=0

if [ "$part" = all ] || [ "$part" = fuzz ]; then
    runs=${SOAK_FUZZ_RUNS:-10000000}
    if [ "$runs" != 0 ]; then
        FUZZ_RUNS=$runs scripts/fuzz.sh || status=1
    fi
fi

if [ "$part" = all ] || [ "$part" = wine ]; then
    export WINEPREFIX="$BUILD/wineprefix"
    ensure_wine_prefix "$WINEPREFIX"
    export TYVO_BIN_DIR="$ROOT/dist/win64"
    export TYVO_SOAK_KILLS=${SOAK_KILLS:-200} TYVO_SOAK_ITEMS=${SOAK_ITEMS:-100000}
    export TYVO_SOAK_STARTS=${SOAK_STARTS:-50}
    echo "== $TYVO_SOAK_KILLS kills of a save of $TYVO_SOAK_ITEMS items;" \
        "each start race $TYVO_SOAK_STARTS times"
    xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
        wineserver -p >/dev/null 2>&1 </dev/null
        wine cmd /c exit >/dev/null 2>&1 </dev/null
        out=$(mktemp)
        wine "$0/win64/tests/e2e/e2etests.exe" --gtest_filter="SaveKillTest.*:StartRaceTest.*" \
            >"$out" 2>&1 </dev/null
        rc=$?
        cat "$out"
        rm -f "$out"
        wineserver -k >/dev/null 2>&1
        exit $rc' "$BUILD" </dev/null || status=1
fi
exit $status
