#!/usr/bin/env bash
# Runs a test program on a display of its own: a virtual X server that xvfb-run starts on a free
# display number, with Qt's X platform in place of the offscreen one of the other tests. Where
# xvfb-run (or the xauth it needs) is not installed, the test is skipped with a word why.
set -euo pipefail
program=${1:?test program}
shift
for tool in xvfb-run xauth; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIPPED: $tool is not installed (Debian packages xvfb and xauth," \
            "which scripts/install-deps installs); this test needs an X server."
        exit 77
    fi
done
# The screen of the offscreen tests, 1600 by 1000.
exec env TANDREVO_TEST_ON_DISPLAY=1 QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1600x1000x24" "$program" "$@"
