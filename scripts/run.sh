#!/usr/bin/env bash
# Starts the program under Wine in the user's own Wine prefix.
set -euo pipefail
source "$(dirname "$0")/env.sh"
exe="$ROOT/dist/win64/TyvoTodoList.exe"
if [ ! -f "$exe" ]; then
    echo "The program is not built yet: there is no $exe." >&2
    exit 1
fi
exec wine "$exe" "$@"
