#!/usr/bin/env bash
# `make run` where there is no graphical session: it says that the program needs one, before it
# installs or builds anything. Nothing is built here: the dry run only lists what would run.
set -euo pipefail
source_dir=${1:?source folder}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# A make started by `make test` must not join that make's jobs.
without_session=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u MAKEFLAGS -u MFLAGS -u MAKELEVEL)
message="make run: Tandrevo is a desktop program and needs a graphical session (DISPLAY or WAYLAND_DISPLAY); neither is set here."
fail() {
    echo "FAIL: $1"
    cat "$scratch/out"
    exit 1
}
check_display() { "${without_session[@]}" "$@" make -s --no-print-directory -C "$source_dir" display >"$scratch/out" 2>&1; }

if check_display; then fail "no session, yet the check passed"; fi
grep -qxF "$message" "$scratch/out" || fail "no session: not told"

for session in DISPLAY=:0 WAYLAND_DISPLAY=wayland-0 QT_QPA_PLATFORM=offscreen; do
    check_display "$session" || fail "$session: the check stopped"
    [ ! -s "$scratch/out" ] || fail "$session: the check said something"
done

# The check comes first in `make run`, before the packages are looked at.
"${without_session[@]}" make -n --no-print-directory -C "$source_dir" run BUILD="$scratch/build" \
    >"$scratch/out" 2>&1 || fail "make -n run failed"
check_line=$(grep -n -m1 "needs a graphical session" "$scratch/out" | cut -d: -f1 || true)
deps_line=$(grep -n -m1 "scripts/install-deps" "$scratch/out" | cut -d: -f1 || true)
[ -n "$check_line" ] && [ -n "$deps_line" ] && [ "$check_line" -lt "$deps_line" ] ||
    fail "make run does not check first"

# The program it starts is the one in the build folder, whatever signs the folder's path holds
# (the build is taken as done: a stand-in program notes that it started).
build="$scratch/build O'Brien & \"Söhne\" \$HOME \\ \`id\` #1"
mkdir -p "$build"
printf '#!/bin/sh\n: >"$0.started"\n' >"$build/tandrevo"
chmod +x "$build/tandrevo"
"${without_session[@]}" QT_QPA_PLATFORM=offscreen make -s --no-print-directory -o program \
    -C "$source_dir" run BUILD="$build" >"$scratch/out" 2>&1 || fail "make run failed"
[ -f "$build/tandrevo.started" ] || fail "make run starts another program"

echo "3 passed, 0 failed"
