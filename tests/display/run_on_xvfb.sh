#!/usr/bin/env bash
# Runs a test program on a display of its own: a virtual X server that chooses a free display
# number itself, with Qt's X platform in place of the offscreen one of the other tests. Where
# Xvfb is not installed, the test is skipped with a word why.
#
# The server is started here rather than by xvfb-run, which hands its authority file to Xvfb
# unquoted and so fails when the temporary folder's path holds a space (a checkout such as
# "Praxis Müller (2)"). The server listens on its local socket only and keeps no authority file.
set -euo pipefail
program=${1:?test program}
shift
if ! command -v Xvfb >/dev/null 2>&1; then
    echo "SKIPPED: Xvfb is not installed (Debian package xvfb, which scripts/install-deps" \
        "installs); this test needs an X server."
    exit 77
fi
work=$(mktemp -d)
server=
finish() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap finish EXIT
mkfifo "$work/display"
# The screen of the offscreen tests, 1600 by 1000. The server writes its number once it takes
# connections.
Xvfb -displayfd 3 -nolisten tcp -screen 0 1600x1000x24 3>"$work/display" 2>"$work/xvfb.log" &
server=$!
number=
read -r number <"$work/display" || true
if [ -z "$number" ]; then
    echo "Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
DISPLAY=":$number" TANDREVO_TEST_ON_DISPLAY=1 QT_QPA_PLATFORM=xcb "$program" "$@"
