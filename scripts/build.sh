#!/usr/bin/env bash
# Configures and builds the three trees: native (core, tests, benchmarks), Windows x86-64 (everything,
# tests run under Wine) and Windows i686 (the shipped 32-bit programs).
set -euo pipefail
source "$(dirname "$0")/env.sh"
cd "$ROOT"

# ccache makes rebuilds after a clean (and builds of several checkouts side by side) quick.
launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$ROOT")}" CCACHE_NOHASHDIR=1
fi

configure() { # dir, extra args...
    local dir=$1
    shift
    if [ ! -f "$dir/CMakeCache.txt" ]; then
        cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" >/dev/null
    fi
}

configure "$BUILD/native"
configure "$BUILD/win64" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake"
configure "$BUILD/win32" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-i686.cmake" -DBUILD_TESTING=OFF

for t in native win64 win32; do
    echo "== building $t"
    cmake --build "$BUILD/$t" -j"$JOBS"
done
