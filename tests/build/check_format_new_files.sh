#!/usr/bin/env bash
# scripts/check-format as a developer meets it before `git add`: a new C++ file that git does not
# track yet is judged and, with --fix, formatted like a tracked one; an ignored file (a build
# folder's) is left alone. Where git lists no file (a tree without .git, a clone another user
# owns, a repository without C++ files) it fails, saying why, and clang-format never reads its
# input instead. Runs on scratch repositories holding the scripts and the style.
set -euo pipefail
source_dir=${1:?source folder}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Git as on a new machine: none of this one's settings (a safe.directory, say), and no repository
# found above the scratch folder, which lies in the checkout's build folder. The ceilings are a
# list parted at ":", which the checkout's path may hold ("Praxis 10:30"): the folder is named by
# this shell's handle on it.
exec {scratch_handle}<"$scratch"
export GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_NOSYSTEM=1
export GIT_CEILING_DIRECTORIES=/proc/$$/fd/$scratch_handle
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

# Trees where git lists nothing, each with an unformatted file that git would have listed. The
# input is unformatted code too: clang-format given no file would judge it as "<stdin>".
make_tree() {
    local tree="$scratch/$1"
    mkdir -p "$tree/scripts" "$tree/src"
    cp "$repo/scripts/check-format" "$repo/scripts/clang-format-version" "$tree/scripts/"
    cp "$repo/.clang-format" "$tree/"
    [ "$2" = without-git ] || git -C "$tree" init -q
    [ "$2" = without-files ] || printf "$unformatted" >"$tree/src/unjudged.cpp"
    echo "$tree"
}
printf "$unformatted" >"$scratch/input.cpp"
exported=$(make_tree exported without-git)
foreign=$(make_tree foreign with-files)
# Another owner needs root to give; without it the case is left out, saying so.
if [ "$(id -u)" -eq 0 ]; then
    chown -R nobody "$foreign"
else
    echo "skipped: a clone another user owns (giving a copy another owner needs root)"
    foreign=""
fi
passed=3
# Git's reason is judged by its English words: in a German session git says it in German.
while IFS='|' read -r case_name tree option why; do
    [ -n "$tree" ] || continue
    if LC_ALL=C LANGUAGE= "$tree/scripts/check-format" ${option:+"$option"} <"$scratch/input.cpp" \
        >"$scratch/out" 2>&1; then
        fail "$case_name: passed"
    fi
    ! grep -q "<stdin>" "$scratch/out" || fail "$case_name: clang-format read its input"
    grep -q -- "$why" "$scratch/out" || fail "$case_name: not told why"
    grep -q "^check-format: git .*, so none was checked$" "$scratch/out" ||
        fail "$case_name: not told that nothing was checked"
    [ ! -f "$tree/src/unjudged.cpp" ] || [ "$(cat "$tree/src/unjudged.cpp")" = "$(printf "$unformatted")" ] ||
        fail "$case_name: a file was formatted"
    passed=$((passed + 1))
done <<EOF
a tree without .git|$exported||not a git repository
a tree without .git, fixed|$exported|--fix|not a git repository
a clone another user owns|$foreign||detected dubious ownership
a repository without C++ files|$(make_tree empty without-files)||lists no C++ file
EOF

echo "$passed passed, 0 failed"
