#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer, UndefinedBehaviorSanitizer) in
# build/fuzz and runs each for FUZZ_SECONDS (default 60) from the seeds in fuzz/corpus, or, when
# FUZZ_RUNS is set, for that many executions. Prints the executions of each target.
# Exits non-zero if any target finds a fault; the input that shows it is left in build/fuzz/findings
# (copy it into fuzz/corpus/NAME, where the native tests replay it, once the fault is mended).
# Usage: scripts/fuzz.sh [target...]   (default: every target)
set -uo pipefail
source "$(dirname "$0")/env.sh"
cd "$ROOT"
DIR="$BUILD/fuzz"
SECONDS_EACH=${FUZZ_SECONDS:-60}

if [ ! -f "$DIR/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S "$ROOT" -B "$DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTYVO_FUZZ=ON \
        >/dev/null || exit 1
fi
cmake --build "$DIR" -j"$JOBS" || exit 1

# Every fuzz_NAME program built here is a target; its seeds are in fuzz/corpus/NAME (may be absent).
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    mapfile -t targets < <(find "$DIR/fuzz" -maxdepth 1 -type f -executable -name 'fuzz_*' -printf '%f\n' | sort)
fi
mkdir -p "$DIR/findings"
status=0
for t in "${targets[@]}"; do
    seeds="$ROOT/fuzz/corpus/${t#fuzz_}"
    work="$DIR/corpus/$t" # grows across runs; the seeds in the tree stay as they are
    mkdir -p "$work"
    [ -d "$seeds" ] || seeds=
    if [ -n "${FUZZ_RUNS:-}" ]; then
        limit=(-runs="$FUZZ_RUNS")
        echo "== $t for $FUZZ_RUNS executions"
    else
        limit=(-max_total_time="$SECONDS_EACH")
        echo "== $t for ${SECONDS_EACH}s"
    fi
    if ! "$DIR/fuzz/$t" "${limit[@]}" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$DIR/findings/$t-" -print_final_stats=1 "$work" ${seeds:+"$seeds"} \
        >"$DIR/$t.log" 2>&1; then
        echo "!! $t found a fault; see $DIR/$t.log and $DIR/findings/"
        tail -n 40 "$DIR/$t.log"
        status=1
    else
        grep -E '^stat::number_of_executed_units|^Done' "$DIR/$t.log" | tail -n 2
    fi
done
exit $status
