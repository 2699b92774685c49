#!/usr/bin/env bash
# Runs the benchmarks: the core natively (reading and writing large lists), then the list window's
# commands on large lists in the real tree view, under Wine on a virtual display.
# Extra arguments go to the core benchmark program, e.g. --benchmark_filter=Read; WINBENCH_SIZES
# sets the list sizes of the Windows side (default "10000 100000"), WINBENCH_COMMANDS picks the
# commands whose names contain it.
set -euo pipefail
source "$(dirname "$0")/env.sh"
source "$(dirname "$0")/pdf-printer.sh"
cd "$ROOT"
if [ ! -f "$BUILD/native/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$BUILD/native" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$BUILD/native" -j"$JOBS" --target core_bench
echo "== core benchmarks (native, in-memory tree)"
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$BUILD/native/bench/core_bench" --benchmark_format=console "$@" | tee "$out"
# The time of writing and reading 100,000 items next to a plain copy of the same bytes.
awk '$1 ~ /\/100000$/ { split($1, n, "/"); t[n[1]] = $2 * ($3 == "ms" ? 1e6 : ($3 == "us" ? 1e3 : 1)) }
     END { if (t["BM_CopyBytes"] > 0)
               for (k in t) if (k != "BM_CopyBytes")
                   printf "%-18s %8.1f times a plain copy of the bytes\n", k, t[k] / t["BM_CopyBytes"] }' "$out"

if [ ! -f "$BUILD/win64/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$BUILD/win64" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" >/dev/null
fi
cmake --build "$BUILD/win64" -j"$JOBS" --target winbench
echo "== list window benchmarks (Windows, the real tree view under Wine)"
export WINEPREFIX="$BUILD/wineprefix"
ensure_wine_prefix "$WINEPREFIX"
# Print List spools its pages to a PDF printer of the benchmark's own, as the tests do.
cups_dir=$(mktemp -d /tmp/tyvo-cups.XXXXXX)
pdf_dir=""
if start_pdf_printer "$cups_dir"; then
    pdf_dir=$TYVO_PDF_DIR
else
    echo "!! no PDF printer: Print List prints on the default printer, if any" >&2
fi
trap 'rm -f "$out"; stop_pdf_printer "$cups_dir"; [ -z "$pdf_dir" ] || rm -f "$pdf_dir"/TyvoBench*.pdf' EXIT
# The output goes through a file, followed as it grows: Wine's helper processes outlive the
# program and would hold a pipe open.
xvfb-run -a -s "-screen 0 1280x1024x24" wine "$BUILD/win64/bench/win/winbench.exe" ${WINBENCH_SIZES:-} \
    >"$out" 2>&1 </dev/null &
pid=$!
# (Wine's helpers report the end of the virtual display; that is not the benchmark's.)
tail -n +1 -f --pid="$pid" "$out" | grep --line-buffered -v '^X connection to .* broken' || true
rc=0
wait "$pid" || rc=$?
wineserver -k >/dev/null 2>&1 || true
exit $rc
