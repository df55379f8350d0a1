#!/usr/bin/env bash
# scripts/check-format as a developer meets it before `git add`: a new C++ file that git does not
# track yet is judged and, with --fix, formatted like a tracked one; an ignored file (a build
# folder's) is left alone. Runs on a scratch repository holding the scripts and the style.
set -euo pipefail
source_dir=${1:?source folder}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
    echo "FAIL: $1"
    cat "$scratch/out"
    exit 1
}

repo="$scratch/repo"
mkdir -p "$repo/scripts" "$repo/src" "$repo/build"
cp "$source_dir/scripts/check-format" "$source_dir/scripts/clang-format-version" "$repo/scripts/"
cp "$source_dir/.clang-format" "$repo/"
printf '/build/\n' >"$repo/.gitignore"
printf 'int Tracked()\n{\n    return 1;\n}\n' >"$repo/src/tracked.cpp"
git -C "$repo" init -q
git -C "$repo" add .
unformatted='int  New( ){return 2;}\n'
printf "$unformatted" >"$repo/src/new.cpp"
printf "$unformatted" >"$repo/build/ignored.cpp"

if "$repo/scripts/check-format" >"$scratch/out" 2>&1; then fail "an unformatted new file passed"; fi
grep -q "src/new.cpp" "$scratch/out" || fail "the new file is not named"
! grep -q "ignored.cpp" "$scratch/out" || fail "an ignored file was judged"

"$repo/scripts/check-format" --fix >"$scratch/out" 2>&1 || fail "--fix failed"
[ "$(cat "$repo/src/new.cpp")" = "$(printf 'int New()\n{\n    return 2;\n}')" ] || fail "the new file was not formatted"
[ "$(cat "$repo/build/ignored.cpp")" = "$(printf "$unformatted")" ] || fail "an ignored file was formatted"
"$repo/scripts/check-format" >"$scratch/out" 2>&1 || fail "the formatted tree did not pass"

# A tracked file deleted from the tree, not yet committed as gone, is not there to judge.
rm "$repo/src/tracked.cpp"
"$repo/scripts/check-format" >"$scratch/out" 2>&1 || fail "a deleted tracked file failed the check"

echo "3 passed, 0 failed"
