#!/usr/bin/env bash
# The configure step wherever the folders lie: a checkout in a practice's folder whose name holds
# a quote, an ampersand, an umlaut, brackets and "++", with its temporary folder inside its build
# folder as the tests have it, and its images compiled there; a build folder whose name holds the
# shell's own signs; and a "#", under which CMake cannot generate, told in one line before CMake
# starts.
set -euo pipefail
source_dir=${1:?source folder}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
    echo "FAIL: $1"
    cat "$scratch/out"
    exit 1
}
# A make started by `make test` must not join that make's jobs.
outside_make=(env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL)

# A copy of the checkout without its build folders.
copy_checkout() {
    mkdir -p "$1"
    for entry in "$source_dir"/* "$source_dir/.clang-format"; do
        [ -e "$entry/CMakeCache.txt" ] || cp -R "$entry" "$1/"
    done
}

checkout="$scratch/Praxis O'Brien & Söhne (2) ++/tandrevo"
copy_checkout "$checkout"
mkdir -p "$checkout/build/test-tmp"
TMPDIR="$checkout/build/test-tmp" bash "$checkout/scripts/configure" build >"$scratch/out" 2>&1 ||
    fail "a checkout in \"$checkout\" did not configure"
grep -q '^Qt6_DIR:PATH=/' "$checkout/build/CMakeCache.txt" || fail "Qt 6 was not found"
# rcc reads the list of images, which names them by their paths in the checkout, as XML. The
# target is the one Qt makes for the images of a static library.
"${outside_make[@]}" cmake --build "$checkout/build" -j 2 --target tandrevo_resources_resources_1 \
    >"$scratch/out" 2>&1 ||
    fail "the images of a checkout in \"$checkout\" were not compiled"

build="$scratch/build O'Brien & Söhne \$HOME \`id\` (2) ++"
"${outside_make[@]}" make -s --no-print-directory -C "$source_dir" configure BUILD="$build" \
    >"$scratch/out" 2>&1 ||
    fail "the build folder \"$build\" did not configure"
[ -f "$build/CMakeCache.txt" ] || fail "another folder than \"$build\" was configured"

# A "#" in the build folder's path or in the checkout's: one line naming it, and nothing made.
expect_refused() {
    local case_name=$1 script=$2 build_folder=$3 named=$4 made=$5
    if bash "$script" "$build_folder" >"$scratch/out" 2>&1; then fail "$case_name: configured"; fi
    [ "$(wc -l <"$scratch/out")" -eq 1 ] || fail "$case_name: not one line"
    grep -qxF "configure: a \"#\" in the path stops CMake from generating the build: $named" \
        "$scratch/out" || fail "$case_name: not told why"
    [ ! -e "$made" ] || fail "$case_name: the build folder was made"
}
expect_refused "# in the build folder" "$source_dir/scripts/configure" "$scratch/Praxis #1/build" \
    "$scratch/Praxis #1/build" "$scratch/Praxis #1"
hashed_checkout="$scratch/Praxis #2/tandrevo"
mkdir -p "$hashed_checkout/scripts"
cp "$source_dir/scripts/configure" "$hashed_checkout/scripts/"
expect_refused "# in the checkout" "$hashed_checkout/scripts/configure" build "$hashed_checkout" \
    "$hashed_checkout/build"

echo "4 passed, 0 failed"
