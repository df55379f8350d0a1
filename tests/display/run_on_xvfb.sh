#!/usr/bin/env bash
# Runs a test program on a display of its own: a virtual X server that chooses a free display
# number itself, with Qt's X platform in place of the offscreen one of the other tests. Where
# Xvfb is not installed, the test is skipped with a word why.
#   run_on_xvfb.sh [--window-manager] [--screen WIDTHxHEIGHT] [--scale FACTOR] PROGRAM [ARGS]
# --window-manager runs openbox on the display, as a desktop frames and stacks its windows
# (skipped where openbox is not installed); --screen sets the screen's size (1600x1000, the
# screen of the offscreen tests, unless told); --scale runs the program at that scale.
#
# The server is started here rather than by xvfb-run, which hands its authority file to Xvfb
# unquoted and so fails when the temporary folder's path holds a space (a checkout such as
# "Praxis Müller (2)"). The server listens on its local socket only and keeps no authority file.
set -euo pipefail
window_manager=0
screen=1600x1000
scale=
while [ $# -gt 0 ]; do
    case "$1" in
        --window-manager) window_manager=1; shift ;;
        --screen) screen=${2:?screen size}; shift 2 ;;
        --scale) scale=${2:?scale}; shift 2 ;;
        *) break ;;
    esac
done
program=${1:?test program}
shift
if ! command -v Xvfb >/dev/null 2>&1; then
    echo "SKIPPED: Xvfb is not installed (Debian package xvfb, which scripts/install-deps" \
        "installs); this test needs an X server."
    exit 77
fi
if [ $window_manager -eq 1 ] && ! command -v openbox >/dev/null 2>&1; then
    echo "SKIPPED: openbox is not installed (Debian package openbox, which" \
        "scripts/install-deps installs); this test needs a window manager."
    exit 77
fi
work=$(mktemp -d)
server=
manager=
finish() {
    for process in $manager $server; do
        kill "$process" 2>/dev/null || true
        wait "$process" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap finish EXIT
mkfifo "$work/display"
# The server writes its number once it takes connections.
Xvfb -displayfd 3 -nolisten tcp -screen 0 "${screen}x24" 3>"$work/display" 2>"$work/xvfb.log" &
server=$!
number=
read -r number <"$work/display" || true
if [ -z "$number" ]; then
    echo "Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
if [ $window_manager -eq 1 ]; then
    # Its settings and whatever it keeps go to the temporary folder, not the user's home; the
    # test waits until it manages the display.
    mkdir -p "$work/home"
    HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache" \
        XDG_DATA_HOME="$work/home/.local/share" DISPLAY=":$number" \
        openbox --sm-disable >"$work/openbox.log" 2>&1 &
    manager=$!
fi
variables=(DISPLAY=":$number" TANDREVO_TEST_ON_DISPLAY=1 QT_QPA_PLATFORM=xcb)
[ -z "$scale" ] || variables+=(TANDREVO_TEST_SCALE="$scale")
env "${variables[@]}" "$program" "$@"
