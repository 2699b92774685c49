#!/usr/bin/env bash
# `make dist`: the installers and the portable zips of both builds, into dist/.
set -euo pipefail
source "$(dirname "$0")/env.sh"
cd "$ROOT"
for t in win64 win32; do
    cmake --build "$BUILD/$t" --target dist -j"$JOBS"
done
echo "== in dist/:"
ls -l dist/*.exe dist/*.zip
