#!/usr/bin/env bash
# The configure step wherever the folders lie: a checkout in a practice's folder whose name holds
# a quote, an ampersand, an umlaut, brackets (round and square), "++", a glob's signs and a time's
# ":", with its temporary folder inside its build folder as the tests have it, every source found
# there and its images and gathered tables made; a build folder whose name holds the shell's own
# signs; and each sign under which CMake cannot generate, told in one line before anything is
# made.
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

checkout="$scratch/Praxis [2] O'Brien & Söhne (2) ++ *? 10:30/tandrevo"
copy_checkout "$checkout"
# As CMake names it, whatever links lead there.
checkout=$(cd "$checkout" && pwd -P)
mkdir -p "$checkout/build/test-tmp"
TMPDIR="$checkout/build/test-tmp" bash "$checkout/scripts/configure" build >"$scratch/out" 2>&1 ||
    fail "a checkout in \"$checkout\" did not configure"
grep -q '^Qt6_DIR:PATH=/' "$checkout/build/CMakeCache.txt" || fail "Qt 6 was not found"
# Every source is compiled but the tools' (tests/shots, built on request only): a glob that reads
# the checkout's path as a pattern finds few sources or none.
(cd "$checkout" && find src tests -name '*.cpp' ! -path 'tests/shots/*' | sort) >"$scratch/present"
grep -o '"file": "[^"]*"' "$checkout/build/compile_commands.json" | sed 's/^"file": "//; s/"$//' |
    while IFS= read -r file; do
        if [[ $file == "$checkout/src/"* || $file == "$checkout/tests/"* ]]; then
            echo "${file#"$checkout/"}"
        fi
    done | sort >"$scratch/compiled"
diff "$scratch/present" "$scratch/compiled" >"$scratch/out" ||
    fail "the build of a checkout in \"$checkout\" lacks sources (<) or has others (>)"
# rcc reads the list of images, which names them by their paths in the checkout, as XML. The
# target is the one Qt makes for the images of a static library.
"${outside_make[@]}" cmake --build "$checkout/build" -j 2 --target tandrevo_resources_resources_1 \
    >"$scratch/out" 2>&1 ||
    fail "the images of a checkout in \"$checkout\" were not compiled"
# The list reports gathered from the files of src/documents: every one defined there. The build's
# own command for the table, run alone: the build would make the libraries below it first.
gathered=$checkout/build/generated/documents/GatheredListReports.cpp
gather=$(ninja -C "$checkout/build" -t commands -s "$gathered") && sh -c "$gather" \
    >"$scratch/out" 2>&1 || fail "the list reports of a checkout in \"$checkout\" were not gathered"
grep -hE '^ListReport [A-Za-z0-9_]+\(\)$' "$checkout/src/documents"/*.cpp | sort >"$scratch/defined"
{ grep -E '^ListReport [A-Za-z0-9_]+\(\);$' "$gathered" || true; } | tr -d ';' | sort \
    >"$scratch/gathered"
diff "$scratch/defined" "$scratch/gathered" >"$scratch/out" ||
    fail "the list reports of a checkout in \"$checkout\" were not all gathered (<)"

build="$scratch/build O'Brien & Söhne \$HOME \`id\` (2) ++ 10:30"
"${outside_make[@]}" make -s --no-print-directory -C "$source_dir" configure BUILD="$build" \
    >"$scratch/out" 2>&1 ||
    fail "the build folder \"$build\" did not configure"
[ -f "$build/CMakeCache.txt" ] || fail "another folder than \"$build\" was configured"

# A sign under which CMake cannot generate, in the build folder's path or in the checkout's: one
# line naming it (a line break shown as "\n"), and nothing made.
expect_refused() {
    local case_name=$1 script=$2 build_folder=$3 sign=$4 named=$5 made=$6
    if bash "$script" "$build_folder" >"$scratch/out" 2>&1; then fail "$case_name: configured"; fi
    [ "$(wc -l <"$scratch/out")" -eq 1 ] || fail "$case_name: not one line"
    grep -qxF "configure: $sign in the path stops CMake from generating the build: $named" \
        "$scratch/out" || fail "$case_name: not told why"
    [ ! -e "$made" ] || fail "$case_name: the build folder was made"
}
dollar='a "$" not followed by a letter, a digit or "_"'
variable='a "{" right after a "$" or its name (as in "${" or "$ENV{")'
utf8="a name not written in UTF-8"
# A folder's name and how its sign is named. The first ones are tried in the checkout's path too.
refused_folders=(
    "Praxis #1" 'a "#"'
    "Praxis; Nord" 'a ";"'
    "Praxis [2" 'a "[" without its "]"'
    'Praxis $ENV{HOME}' "$variable"
    $'Praxis M\xfcller' "$utf8"
    "Praxis 2]" 'a "]" without its "["'
    "Praxis | Nord" 'a "|"'
    "Praxis <1" 'a "<"'
    "Praxis >1" 'a ">"'
    'Praxis "1"' "a double quote"
    'Praxis 1\2' "a backslash"
    $'Praxis 1\n2' "a line break"
    $'Praxis 1\r2' "a line break"
    'Praxis $(NAME)' "$dollar"
    'Praxis 1$' "$dollar"
    'Praxis ${NAME}' "$variable"
    'Praxis $CACHE{NAME}' "$variable"
    'Praxis $NAME{1}' "$variable"
    $'Praxis \xc3' "$utf8"
)
for ((i = 0; i < ${#refused_folders[@]}; i += 2)); do
    folder="$scratch/${refused_folders[i]}"
    shown=${folder//$'\n'/\\n}
    expect_refused "${refused_folders[i + 1]} in the build folder" \
        "$source_dir/scripts/configure" "$folder/build" "${refused_folders[i + 1]}" \
        "${shown//$'\r'/\\r}/build" "$folder"
done
# In the checkout's path: nothing beside the checkout either. The first five signs.
refused_checkouts=5
for ((i = 0; i < 2 * refused_checkouts; i += 2)); do
    refused_checkout="$scratch/checkouts/${refused_folders[i]}/tandrevo"
    copy_checkout "$refused_checkout"
    expect_refused "${refused_folders[i + 1]} in the checkout" \
        "$refused_checkout/scripts/configure" build "${refused_folders[i + 1]}" \
        "$refused_checkout" "$refused_checkout/build"
    [ "$(ls -A "$refused_checkout/..")" = tandrevo ] ||
        fail "${refused_folders[i + 1]} in the checkout: a folder was made beside it"
done

echo "$((5 + ${#refused_folders[@]} / 2 + refused_checkouts)) passed, 0 failed"
