#!/usr/bin/env bash
# Refuses the "A" (ANSI) forms of the Windows API: one "A" window class, procedure or call turns
# every character outside the ANSI code page into "?". The program calls the "W" forms only.
#
# 1. The sources of the Windows side (winui, the windows, tray, closer, tests, benchmarks) may not
#    name a function, structure, message or constant in its A form: a name ending in "A" (or in
#    "A_V1_SIZE" and the like) whose "W" twin the mingw-w64 headers declare. CF_TEXT is refused
#    too. Each use that must stay is in SOURCE_ALLOWED below, with its reason.
# 2. The built programs (when they are built) may not import an A function, except those in
#    IMPORT_ALLOWED below: pieces of the static runtime and of GoogleTest, which pass no text of
#    ours.
# Prints each offending name with its file (or program) and fails when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C

# file, name: why it stays.
SOURCE_ALLOWED=(
    # A value written as the previous version wrote it (ANSI), to show that it reads as before.
    "tests/win/RegistryStoreTest.cpp RegSetValueExA"
    # What programs of the ANSI code page get from the clipboard.
    "tests/win/ListWindowTextExchangeTest.cpp CF_TEXT"
    # The clipboard's text in the ANSI code page, beside CF_UNICODETEXT, when every character of
    # it has a place there (and where the header says so).
    "winui/Clipboard.cpp CF_TEXT"
    "winui/Clipboard.h CF_TEXT"
)

# programs (file names, "*" for all, "win32" for the 32-bit ones), name: why it is imported.
IMPORT_ALLOWED=(
    # winpthreads, the static threads runtime: events and semaphores without a name, and its own
    # debugger messages.
    "* CreateEventA"
    "* CreateSemaphoreA"
    "* OutputDebugStringA"
    # libstdc++'s messages of std::system_category (the program's own go through FormatMessageW).
    "* FormatMessageA"
    # The 32-bit start-up code (crtbegin, for libgcc's unwinder) finds its library by an ASCII
    # name.
    "win32 GetModuleHandleA"
    "win32 LoadLibraryA"
    # GoogleTest itself: death tests, temporary files, the test program's own name.
    "wintests.exe,e2etests.exe CreateProcessA"
    "wintests.exe,e2etests.exe GetCommandLineA"
    "wintests.exe,e2etests.exe GetModuleFileNameA"
    "wintests.exe,e2etests.exe GetModuleHandleA"
    "wintests.exe,e2etests.exe GetTempFileNameA"
    "wintests.exe,e2etests.exe GetTempPathA"
    # The test of a registry value written as the previous version wrote it (see above).
    "wintests.exe RegSetValueExA"
)

HEADERS=${MINGW_HEADERS:-/usr/share/mingw-w64/include}
PROGRAMS=(TyvoTodoList.exe tyvoquit.exe wintests.exe e2etests.exe hotkeyholder.exe winbench.exe)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

# The "W" twins the headers declare, of the given names (one per line on stdin): prints the names
# whose twin exists.
with_w_twin() {
    local names=$work/names twins=$work/twins
    sort -u >"$names"
    [ -s "$names" ] || return 0
    sed -E 's/A(_V[0-9]+_SIZE)?$/W\1/' "$names" >"$twins"
    grep -rhowF -f "$twins" "$HEADERS" | sort -u | sed -E 's/W(_V[0-9]+_SIZE)?$/A\1/' |
        sort -u | comm -12 - "$names"
}

# --- what to look at: the sources, and the built programs' imports
mapfile -t sources < <(git ls-files --cached --others --exclude-standard -- \
    'winui/*.cpp' 'winui/*.h' 'listwindow/*.cpp' 'listwindow/*.h' 'preferences/*.cpp' \
    'preferences/*.h' 'tray/*.cpp' 'tray/*.h' 'closer/*.cpp' 'tests/win/*.cpp' 'tests/win/*.h' \
    'tests/e2e/*.cpp' 'tests/e2e/*.h' 'tests/e2e/helpers/*.cpp' 'tests/shared/*' \
    'bench/win/*.cpp')
# file:line:name for every name that could be an A form, and every CF_TEXT.
grep -noE '\b[A-Za-z_][A-Za-z0-9_]*[A-Za-z0-9]A(_V[0-9]+_SIZE)?\b|\bCF_TEXT\b' "${sources[@]}" \
    >"$work/uses" || true
# tree program path DLL!name for every import of the built programs.
: >"$work/imports"
checked=0
for tree in win64 win32; do
    for program in "${PROGRAMS[@]}"; do
        path=$(find "build/$tree" -type f -name "$program" -not -path '*/CMakeFiles/*' 2>/dev/null |
            head -n 1)
        [ -n "$path" ] || continue
        checked=$((checked + 1))
        x86_64-w64-mingw32-objdump -p "$path" |
            awk -v prefix="$tree $program $path" '
                /DLL Name:/ { dll = $3 }
                /^[ \t]+[0-9a-f]+[ \t]+[0-9]+[ \t]+[A-Za-z_]/ { print prefix " " dll "!" $3 }' \
                >>"$work/imports"
    done
done
# The names of either kind that are A forms.
{
    cut -d: -f3 "$work/uses"
    sed 's/.*!//' "$work/imports"
} | grep -E 'A(_V[0-9]+_SIZE)?$' | grep -vx CF_TEXT | with_w_twin >"$work/ansi" || true
echo CF_TEXT >>"$work/ansi"

# Only the uses and imports of those names are looked at further.
awk -F: 'NR == FNR { ansi[$0] = 1; next } ansi[$3]' "$work/ansi" "$work/uses" >"$work/ansi-uses"
awk 'NR == FNR { ansi[$0] = 1; next } { name = $4; sub(/.*!/, "", name) } ansi[name]' \
    "$work/ansi" "$work/imports" >"$work/ansi-imports"

# --- 1. the sources
while IFS=: read -r file line name; do
    allowed=false
    for entry in "${SOURCE_ALLOWED[@]}"; do
        [ "$entry" = "$file $name" ] && allowed=true
    done
    if ! $allowed; then
        echo "$file:$line: $name (use the \"W\" form)"
        status=1
    fi
done <"$work/ansi-uses"

# --- 2. the built programs' imports
while read -r tree program path import; do
    name=${import#*!}
    allowed=false
    for entry in "${IMPORT_ALLOWED[@]}"; do
        [ "${entry#* }" = "$name" ] || continue
        case ",${entry% *}," in
        *",*,"* | *",$tree,"* | *",$program,"*) allowed=true ;;
        esac
    done
    if ! $allowed; then
        echo "$path: imports $import (use the \"W\" form)"
        status=1
    fi
done <"$work/ansi-imports"

if [ $status -eq 0 ]; then
    echo "no \"A\" calls: ${#sources[@]} sources and $checked built programs checked"
fi
exit $status
