#!/usr/bin/env bash
# Formats every C++ source of the tree with the repository's .clang-format, or with --check only
# lists the files that are not formatted (and fails when there is one).
# Usage: scripts/format.sh [--check]
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files --cached --others --exclude-standard '*.cpp' '*.h')
if [ "${1:-}" = --check ]; then
    # One run over every file; its messages name the files that would change.
    mapfile -t bad < <(clang-format --dry-run "${files[@]}" 2>&1 |
        sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
    if [ ${#bad[@]} -gt 0 ]; then
        echo "!! not formatted (run 'make format'):" >&2
        printf '   %s\n' "${bad[@]}" >&2
        exit 1
    fi
    echo "all ${#files[@]} sources formatted"
else
    clang-format -i "${files[@]}"
fi
