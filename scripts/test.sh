#!/usr/bin/env bash
# Runs every test: the portable core natively, then the Windows tests under Wine on a virtual display.
# Usage: scripts/test.sh [native|win]   (default: both)
set -uo pipefail
source "$(dirname "$0")/env.sh"
source "$(dirname "$0")/pdf-printer.sh"
cd "$ROOT"
level=${1:-all}
status=0

if [ "$level" = all ] || [ "$level" = native ]; then
    echo "== format"
    scripts/format.sh --check || status=1
    echo "== libraries the programs load, and their address-space flags"
    scripts/check-imports.sh || status=1
    echo "== no \"A\" calls of the Windows API"
    scripts/ansi-check.sh || status=1
    echo "== native tests"
    ctest --test-dir "$BUILD/native" --output-on-failure -j"$JOBS" || status=1
fi

if [ "$level" = all ] || [ "$level" = win ]; then
    echo "== Windows tests under Wine"
    export WINEPREFIX="$BUILD/wineprefix"
    ensure_wine_prefix "$WINEPREFIX"
    # The printing tests print on a PDF printer of their own and read the page back.
    cups_dir=$(mktemp -d /tmp/tyvo-cups.XXXXXX)
    trap 'stop_pdf_printer "$cups_dir"' EXIT
    if start_pdf_printer "$cups_dir"; then
        echo "PDF printer $TYVO_PDF_PRINTER ready (pages to $TYVO_PDF_DIR)"
    else
        echo "!! no PDF printer for the printing tests" >&2
        status=1
    fi
    xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
        # A persistent server (and the helper processes it starts) must not hold our output open.
        wineserver -p >/dev/null 2>&1 </dev/null
        wine cmd /c exit >/dev/null 2>&1 </dev/null
        ctest --test-dir "$0/win64" --output-on-failure
        rc=$?
        wineserver -k >/dev/null 2>&1
        exit $rc' "$BUILD" </dev/null || status=1
    stop_pdf_printer "$cups_dir"
fi
exit $status
