#!/usr/bin/env bash
# Builds the native tree and runs the core benchmarks (reading and writing large lists).
# Extra arguments go to the benchmark program, e.g. --benchmark_filter=Read.
set -euo pipefail
source "$(dirname "$0")/env.sh"
cd "$ROOT"
if [ ! -f "$BUILD/native/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$BUILD/native" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$BUILD/native" -j"$JOBS" --target core_bench
echo "== core benchmarks (native, in-memory tree)"
out=$(mktemp)
"$BUILD/native/bench/core_bench" --benchmark_format=console "$@" | tee "$out"
# The time of writing and reading 100,000 items next to a plain copy of the same bytes.
awk '$1 ~ /\/100000$/ { split($1, n, "/"); t[n[1]] = $2 * ($3 == "ms" ? 1e6 : ($3 == "us" ? 1e3 : 1)) }
     END { if (t["BM_CopyBytes"] > 0)
               for (k in t) if (k != "BM_CopyBytes")
                   printf "%-18s %8.1f times a plain copy of the bytes\n", k, t[k] / t["BM_CopyBytes"] }' "$out"
rm -f "$out"
