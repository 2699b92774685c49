#!/usr/bin/env bash
# Reads the built programs and fails, naming the program and what is wrong, when one of them
# - imports a library that is not one of Windows' known DLLs (Windows looks for any other library
#   beside the program first, so a file of that name in the program's folder would run inside it),
# - lacks DYNAMIC_BASE or NX_COMPAT, or HIGH_ENTROPY_VA in a 64-bit program,
# - neither imports SetDefaultDllDirectories nor carries its name for the run-time lookup.
# Usage: scripts/check-imports.sh [program.exe ...]
#        (default: TyvoTodoList.exe and tyvoquit.exe in dist/win64 and dist/win32)
set -uo pipefail
source "$(dirname "$0")/env.sh"
cd "$ROOT"

# The KnownDLLs of Windows 10 and 11 (HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\
# KnownDLLs): always loaded from the system folder. msvcrt.dll, which mingw's runtime imports, is
# one of them.
known=" advapi32.dll clbcatq.dll combase.dll comdlg32.dll coml2.dll difxapi.dll gdi32.dll
 gdiplus.dll imagehlp.dll imm32.dll kernel32.dll msctf.dll msvcrt.dll normaliz.dll nsi.dll
 ole32.dll oleaut32.dll psapi.dll rpcrt4.dll sechost.dll setupapi.dll shcore.dll shell32.dll
 shlwapi.dll user32.dll wldap32.dll ws2_32.dll "
# Not a known DLL, but the programs' manifests bind it to the side-by-side version 6, which Windows
# takes from its own store of assemblies.
known+=" comctl32.dll "
known=" $(echo $known) " # one space between names

# IMAGE_DLLCHARACTERISTICS_*
readonly HIGH_ENTROPY_VA=0x0020 DYNAMIC_BASE=0x0040 NX_COMPAT=0x0100

if [ $# -gt 0 ]; then
    programs=("$@")
else
    programs=()
    for bits in 64 32; do
        for exe in TyvoTodoList.exe tyvoquit.exe; do programs+=("dist/win$bits/$exe"); done
    done
fi

status=0
fail() { # program, message
    echo "!! $1: $2" >&2
    status=1
}

for program in "${programs[@]}"; do
    if [ ! -f "$program" ]; then
        fail "$program" "not built"
        continue
    fi
    header=$(x86_64-w64-mingw32-objdump -p "$program" 2>/dev/null | head -3)
    case $header in
    *"file format pei-x86-64"*)
        objdump=x86_64-w64-mingw32-objdump
        bits=64
        ;;
    *"file format pei-i386"*)
        objdump=i686-w64-mingw32-objdump
        bits=32
        ;;
    *)
        fail "$program" "not a Windows program objdump can read"
        continue
        ;;
    esac
    dump=$($objdump -p "$program") || {
        fail "$program" "$objdump cannot read it"
        continue
    }

    while read -r dll; do
        [ -n "$dll" ] || continue
        lower=$(tr '[:upper:]' '[:lower:]' <<<"$dll")
        [[ $known == *" $lower "* ]] ||
            fail "$program" "imports $dll, which is not one of Windows' known DLLs"
    done < <(sed -n 's/^[[:space:]]*DLL Name: *//p' <<<"$dump")

    value=$(sed -n 's/^DllCharacteristics[[:space:]]*\([0-9a-fA-F]*\).*/\1/p' <<<"$dump")
    if [ -z "$value" ]; then
        fail "$program" "no DllCharacteristics in its header"
    else
        flags=$((16#$value))
        required=(DYNAMIC_BASE NX_COMPAT)
        [ "$bits" = 64 ] && required+=(HIGH_ENTROPY_VA)
        for flag in "${required[@]}"; do
            ((flags & ${!flag})) || fail "$program" "DllCharacteristics 0x$value lacks $flag"
        done
    fi

    grep -aq SetDefaultDllDirectories "$program" ||
        fail "$program" "neither imports SetDefaultDllDirectories nor looks it up"
done

if [ $status = 0 ]; then
    echo "${#programs[@]} programs import known DLLs only, have DYNAMIC_BASE and NX_COMPAT" \
        "(HIGH_ENTROPY_VA at 64 bits) and restrict their library search"
fi
exit $status
