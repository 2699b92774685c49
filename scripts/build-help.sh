#!/usr/bin/env bash
# Compiles the help pages into the help file with chmcmd (Debian's fp-utils).
# Usage: scripts/build-help.sh <help source folder> <work folder> <output .chm>
#
# chmcmd 3.2.2 writes every target of the context map ([ALIAS] and [MAP] of the project) as the
# project's folder followed by the page's name: built in /home/me/build/help, context 600 would
# lead to "/home/me/build/help/keyboard.htm", which is no page of the help file, and the viewer
# shows an error page. Only a project lying in the root folder gives the right "/keyboard.htm". So
# chmcmd runs in a mount namespace of its own, where the work folder is the root (chroot) and
# /usr is there to run it: no privileges are needed where user namespaces are allowed.
set -euo pipefail

source_dir=$(realpath "$1")
work=$(realpath -m "$2")
output=$(realpath -m "$3")
project=tyvotodolist.hhp
chm=tyvotodolist.chm

chmcmd=$(command -v chmcmd || true)
if [ -z "$chmcmd" ]; then
    echo "chmcmd is missing (Debian's fp-utils; scripts/install-deps.sh installs it)" >&2
    exit 1
fi
chmcmd=$(readlink -f "$chmcmd")

rm -rf "$work"
mkdir -p "$work"
find "$source_dir" -maxdepth 1 -type f \
    \( -name '*.htm' -o -name '*.hhp' -o -name '*.hhc' -o -name '*.css' -o -name '*.png' \) \
    -exec cp {} "$work/" \;

# What chmcmd needs inside its root: /usr, and the top-level links into it (merged /usr).
mkdir "$work/usr"
for dir in lib lib64 lib32 libx32; do
    [ -L "/$dir" ] && ln -s "$(readlink "/$dir")" "$work/$dir"
done

if unshare -rm true 2>/dev/null; then
    unshare -rm sh -c 'mount --rbind /usr "$1/usr" && exec chroot "$1" "$2" "$3"' \
        sh "$work" "$chmcmd" "$project" >"$work/chmcmd.log" 2>&1 ||
        { cat "$work/chmcmd.log" >&2; exit 1; }
else
    echo "warning: no user namespaces here: the help file's context numbers will name build paths" >&2
    (cd "$work" && "$chmcmd" "$project" >"$work/chmcmd.log" 2>&1) ||
        { cat "$work/chmcmd.log" >&2; exit 1; }
fi
if grep -E '^(Error|Warning)' "$work/chmcmd.log" >&2; then
    echo "chmcmd reported problems in the help pages" >&2
    exit 1
fi

mkdir -p "$(dirname "$output")"
cp "$work/$chm" "$output"
