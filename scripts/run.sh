#!/usr/bin/env bash
# `make run`: starts the program under Wine in your own Wine prefix (~/.wine, or WINEPREFIX if you
# set it), on a welcome list that is copied into the prefix's Documents folder on the first run
# and never overwritten afterwards.
#
# With an X display the program runs in Wine's virtual desktop (it has the notification area the
# program lives in) until you end it with File > Exit Completely and close the desktop.
# Without one it runs on a virtual display just long enough to save a screenshot to
# build/screenshot.png, then tyvoquit ends it.
set -euo pipefail
source "$(dirname "$0")/env.sh"

desktop="TyvoTodoList,1024x768"
screenshot="$BUILD/screenshot.png"

if [ -z "${DISPLAY:-}" ] && [ "${1:-}" != --headless ]; then
    exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" --headless
fi

prefix=${WINEPREFIX:-$HOME/.wine}
ensure_wine_prefix "$prefix"

# The 64-bit build runs in a 64-bit prefix, the 32-bit build in a 32-bit one.
arch=win64
grep -q '^#arch=win32' "$prefix/system.reg" 2>/dev/null && arch=win32
exe="$ROOT/dist/$arch/TyvoTodoList.exe"
quit="$ROOT/dist/$arch/tyvoquit.exe"
if [ ! -f "$exe" ] || [ ! -f "$quit" ]; then
    echo "The program is not built yet: there is no $exe (run make build)." >&2
    exit 1
fi

# The welcome list, in the Documents folder of the prefix's user.
profile=$(wine cmd /c 'echo %USERPROFILE%' 2>/dev/null | tr -d '\r')
welcome_win="$profile\\Documents\\Welcome.tyl"
welcome=$(winepath -u "$welcome_win" 2>/dev/null | tr -d '\r')
if [ ! -e "$welcome" ]; then
    mkdir -p "$(dirname "$welcome")"
    cp "$ROOT/resources/Welcome.tyl" "$welcome"
    echo "Copied the welcome list to $welcome"
fi
exe_win=$(winepath -w "$exe" 2>/dev/null | tr -d '\r')

if [ "${1:-}" != --headless ]; then
    echo "Starting Tyvo To-do List in Wine's virtual desktop (press Ctrl+/ to show the list)"
    exec wine explorer /desktop="$desktop" "$exe_win" "$welcome_win"
fi

# --- no display of your own: a screenshot on a virtual one
screen() { import -window root -depth 8 png:- 2>/dev/null; }
# Pixels of pure white: the list's background, absent from the bare desktop and its taskbar.
white_pixels() { screen | convert png:- -fill black +opaque white -format '%[fx:round(mean*w*h)]' info:; }

wine explorer /desktop="$desktop" "$exe_win" "$welcome_win" &
desk=$!

# Wait for the list window (a large white area), then for the screen to stay the same for two
# looks in a row; after 30 s take the picture anyway.
previous=
for _ in $(seq 60); do
    sleep 0.5
    [ "$(white_pixels || echo 0)" -gt 40000 ] || continue
    now=$(screen | md5sum)
    [ "$now" = "$previous" ] && break
    previous=$now
done

mkdir -p "$BUILD"
import -window root "$screenshot"

# Save and end, as an uninstaller would. The close request is broadcast to the windows of one
# desktop, so tyvoquit runs in the program's virtual desktop; the desktop goes once its last
# program has ended.
wine explorer /desktop="$desktop" "$(winepath -w "$quit" 2>/dev/null | tr -d '\r')" || true
# tyvoquit takes about 3 s; the desktop closes once it and the program have ended.
ended=no
for _ in $(seq 60); do
    if ! kill -0 "$desk" 2>/dev/null; then
        ended=yes
        break
    fi
    sleep 0.5
done
if [ $ended = no ]; then
    echo "The virtual desktop did not close after tyvoquit; stopping it." >&2
    kill "$desk" 2>/dev/null || true
fi
wait "$desk" 2>/dev/null || true

echo "Screenshot of the list window: $screenshot"
echo "The welcome list stays in $welcome (run make run with a display to use the program)."
