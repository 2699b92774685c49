#!/usr/bin/env bash
# Installs, with apt-get, every Debian package the build, the tests and `make run` need (fp-utils
# brings chmcmd, which compiles the help file; CUPS with cups-pdf and poppler's pdftoppm give the
# printing tests a PDF printer and read its pages back).
# Does nothing when all of them are there already.
set -euo pipefail

packages=(
    make cmake g++ pkg-config ccache
    mingw-w64 g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix binutils-mingw-w64
    googletest libgtest-dev libbenchmark-dev
    clang libclang-rt-14-dev
    wine wine64 fonts-wine
    xvfb xauth xdotool x11-utils imagemagick
    cups printer-driver-cups-pdf poppler-utils
    clang-format
    nsis
    fp-utils
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    if [ "$(id -u)" -ne 0 ]; then
        echo "Please run as root (apt-get install needs it)." >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# wine32 cannot run on this kernel, and with it installed the `wine` command picks the 32-bit
# loader and fails. The 64-bit loader alone runs our 64-bit builds.
if dpkg-query -W -f='${Status}' wine32 2>/dev/null | grep -q "install ok installed"; then
    echo "Note: wine32 is installed; the tests use the 64-bit loader (wine64) directly." >&2
fi
