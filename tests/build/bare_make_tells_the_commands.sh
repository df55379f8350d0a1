#!/usr/bin/env bash
# A bare `make` tells the two commands a newcomer types and what each does, and builds nothing:
# no package is looked at, no build folder is made.
set -euo pipefail
source_dir=${1:?source folder}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# A make started by `make test` must not join that make's jobs.
alone=(env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL)
fail() {
    echo "FAIL: $1"
    cat "$scratch/out"
    exit 1
}

"${alone[@]}" make -s --no-print-directory -C "$source_dir" BUILD="$scratch/build" \
    >"$scratch/out" 2>&1 || fail "a bare make failed"
grep -qE '^ *make run +installs what is missing, builds the program, starts it$' "$scratch/out" ||
    fail "make run is not told"
grep -qE '^ *make test +installs what is missing, builds everything, runs every test$' \
    "$scratch/out" || fail "make test is not told"
[ ! -e "$scratch/build" ] || fail "a bare make made the build folder"

# What it would run is the telling alone.
"${alone[@]}" make -n --no-print-directory -C "$source_dir" BUILD="$scratch/build" \
    >"$scratch/out" 2>&1 || fail "make -n failed"
if grep -qE 'install-deps|configure|cmake' "$scratch/out"; then fail "a bare make builds"; fi

echo "2 passed, 0 failed"
