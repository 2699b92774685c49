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
"$BUILD/native/bench/core_bench" "$@"
