#!/usr/bin/env bash
# The Makefile's configure step, run as people run it: again and again on one build folder,
# on a folder another generator configured first, and after an interrupted first configure.
# Each must succeed and keep the folder's generator (CMake refuses to switch one).
set -euo pipefail
source_dir=${1:?source folder}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

generator_of() { sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$1/CMakeCache.txt"; }
configure() { make -s -C "$source_dir" configure BUILD="$1" >"$scratch/out" 2>&1 || { cat "$scratch/out"; return 1; }; }
expect() {
    local actual
    actual=$(generator_of "$1")
    [ "$actual" = "$2" ] || { echo "FAIL: $1 has generator '$actual', expected '$2'"; exit 1; }
}

# A new folder, configured twice.
configure "$scratch/new"
first=$(generator_of "$scratch/new")
configure "$scratch/new"
expect "$scratch/new" "$first"

# A folder configured while ninja was not installed yet, configured again once it is. CMake
# puts the paths of uname, make and the compilers into shell lines unquoted, and the scratch
# folder lies under the checkout, whose path may hold brackets: those come by their own paths.
# PATH is a list parted at ":", which the checkout's path may hold too ("Praxis 10:30"): it names
# the folder by this shell's handle on it.
shim="$scratch/bin-without-ninja"
mkdir "$shim"
for tool in /usr/bin/* /bin/*; do
    name=${tool##*/}
    case "$name" in ninja | uname | make | cc | c++) continue ;; esac
    [ -e "$shim/$name" ] || ln -s "$tool" "$shim/$name"
done
cc=$(command -v cc)
cxx=$(command -v c++)
make_program=$(command -v make)
exec {shim_handle}<"$shim"
PATH=/proc/$$/fd/$shim_handle CC="$cc" CXX="$cxx" bash "$source_dir/scripts/configure" \
    "$scratch/older" -DCMAKE_MAKE_PROGRAM="$make_program"
expect "$scratch/older" "Unix Makefiles"
configure "$scratch/older"
expect "$scratch/older" "Unix Makefiles"

# A first configure that was interrupted before CMake wrote its generator.
mkdir -p "$scratch/interrupted"
: >"$scratch/interrupted/CMakeCache.txt"
configure "$scratch/interrupted"
expect "$scratch/interrupted" "$first"

echo "1 passed, 0 failed"
