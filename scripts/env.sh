# Sourced by the scripts: where things are, and the Wine settings of the tests' own prefix.
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD="$ROOT/build"
JOBS=${JOBS:-$(nproc)}
export WINEDEBUG="${WINEDEBUG:--all}"
# No offers to download add-ons; no menu entries on this machine for shortcuts made in the prefix.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}"

# Creates a Wine prefix once (about 8 s); later runs reuse it.
ensure_wine_prefix() {
    local prefix
    prefix=$(realpath -m "$1")
    if [ ! -f "$prefix/system.reg" ]; then
        echo "Creating Wine prefix $prefix"
        mkdir -p "$prefix"
        WINEPREFIX="$prefix" wineboot -i >/dev/null 2>&1 || true
        # Without a window manager every window shown costs seconds; a Wine desktop of its own
        # for the in-process tests avoids that and keeps their exit code.
        WINEPREFIX="$prefix" wine reg add 'HKCU\Software\Wine\AppDefaults\wintests.exe\Explorer' \
            /v Desktop /d wintests /f >/dev/null 2>&1
        WINEPREFIX="$prefix" wine reg add 'HKCU\Software\Wine\Explorer\Desktops' \
            /v wintests /d 1024x768 /f >/dev/null 2>&1
        WINEPREFIX="$prefix" wineserver -w
    fi
}
