#!/usr/bin/env bash
# scripts/install-deps as a newcomer meets it, on a machine that lacks the packages: as a user
# without root or sudo it stops with the command to run on a line of its own; as root it shows
# the installation's progress. The real dpkg-query reads a made-up database of each machine;
# locale, id and apt-get are stand-ins on PATH, so nothing is installed.
set -euo pipefail
source_dir=${1:?source folder}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
# Named as a practice may name the folder of its checkout.
scratch="$root/Praxis O'Brien & Söhne"
mkdir "$scratch"

# The commands install-deps and the tools it checks for use, without sudo: one folder for every
# case, behind the case's own stand-ins.
tools="$scratch/bin"
mkdir "$tools"
for name in bash env dirname grep sed awk cat tee dpkg-query cmake ninja c++ pkg-config qpdf \
    pdftotext pdfinfo python3 openssl Xvfb openbox clang-format \
    "clang-format-$(bash "$source_dir/scripts/clang-format-version")"; do
    tool=$(command -v "$name") && ln -s "$tool" "$tools/$name"
done
# PATH is a list parted at ":", which the checkout's path may hold ("Praxis 10:30"): it names the
# folders by this shell's handle on the scratch folder.
exec {scratch_handle}<"$scratch"
listed=/proc/$$/fd/$scratch_handle
# A PATH with the stand-ins, given as name=script pairs, first.
make_path() {
    local shim="$scratch/bin-$1"
    mkdir "$shim"
    for pair in "${@:2}"; do
        printf '#!/bin/sh\n%s\n' "${pair#*=}" >"$shim/${pair%%=*}"
        chmod +x "$shim/${pair%%=*}"
    done
    echo "$listed/bin-$1:$listed/bin"
}
# A dpkg database (for DPKG_ADMINDIR) holding the given "PACKAGE STATUS" entries.
make_database() {
    local folder="$scratch/dpkg-$1"
    shift
    mkdir "$folder"
    for entry in "$@"; do
        printf 'Package: %s\nStatus: %s\nVersion: 1\nArchitecture: amd64\nMaintainer: x\nDescription: x\n\n' \
            "${entry%% *}" "${entry#* }"
    done >"$folder/status"
    echo "$folder"
}
fail() {
    echo "FAIL: $1"
    cat "$scratch/out"
    exit 1
}

no_german_locale='echo C.utf8'
german_locale='printf "C.utf8\nde_DE.utf8\n"'
apt_get_refused='echo "apt-get must not run here" >&2; exit 3'

# Without root or sudo: the command alone on its line, whole, whatever is missing.
expect_told_to_run_as_root() {
    local case_name=$1 database=$2 locale=$3 command_pattern=$4 path
    path=$(make_path "$case_name" "locale=$locale" "id=echo 1000" "apt-get=$apt_get_refused")
    if DPKG_ADMINDIR="$database" PATH="$path" bash "$source_dir/scripts/install-deps" \
        >"$scratch/out" 2>&1; then
        fail "$case_name: install-deps succeeded without root"
    fi
    grep -qxF "install-deps: installing needs root or sudo. As root, run:" "$scratch/out" ||
        fail "$case_name: no word of root or sudo"
    grep -qx -- "$command_pattern" "$scratch/out" || fail "$case_name: no line holds the command alone"
}
locale_step="sed -i 's/^# *de_DE.UTF-8/de_DE.UTF-8/' /etc/locale.gen && locale-gen"
locale_pattern=$(sed 's/[.*^$]/\\&/g' <<<"$locale_step")
bare=$(make_database bare)
expect_told_to_run_as_root "packages and locale" "$bare" "$no_german_locale" \
    "apt-get update && apt-get install --no-install-recommends build-essential .* qpdf .*openssl clang-format-[0-9]* && $locale_pattern"
# A bare machine lacks every package. One machine has them all; another all but cmake (half
# configured), qpdf (never installed) and xvfb (removed), with git held, which is installed.
read -r -a every_package < <(sed -n 's/^install-deps: missing Debian packages: //p' "$scratch/out") || true
[ ${#every_package[@]} -gt 10 ] || fail "the packages of a bare machine are not named"
complete=()
partly=()
for package in "${every_package[@]}"; do
    complete+=("$package install ok installed")
    case "$package" in
        cmake) partly+=("$package install ok half-configured") ;;
        qpdf) ;;
        xvfb) partly+=("$package deinstall ok config-files") ;;
        git) partly+=("$package hold ok installed") ;;
        *) partly+=("$package install ok installed") ;;
    esac
done
complete=$(make_database complete "${complete[@]}")
partly=$(make_database partly "${partly[@]}")
while IFS='|' read -r case_name database locale command_pattern; do
    expect_told_to_run_as_root "$case_name" "$database" "$locale" "$command_pattern"
done <<EOF
packages only|$bare|$german_locale|apt-get update && apt-get install --no-install-recommends build-essential .*clang-format-[0-9]*
some packages|$partly|$german_locale|apt-get update && apt-get install --no-install-recommends cmake qpdf xvfb
locale only|$complete|$no_german_locale|$locale_pattern
EOF

# As root: apt's status lines become progress lines, dpkg's own lines are not shown. The lines are
# those of a real installation, with a package of another architecture added.
cat >"$scratch/apt-output" <<'EOF'
dlstatus:1:0.0000:Retrieving file 1 of 2
dlstatus:1:0.0000:Retrieving file 1 of 2
dlstatus:2:63.5000:Retrieving file 2 of 2
dlstatus:2:100.0000:Retrieving file 2 of 2
pmstatus:dpkg-exec:0.0000:Running dpkg
EOF
printf '(Reading database ... 5%%\r(Reading database ... 136053 files and directories currently installed.)\n' \
    >>"$scratch/apt-output"
cat >>"$scratch/apt-output" <<'EOF'
Preparing to unpack .../qpdf_11.3.0-1_amd64.deb ...
pmstatus:qpdf:0.0000:Preparing qpdf (amd64)
pmstatus:qpdf:20.0000:Unpacking qpdf (amd64)
Unpacking qpdf (11.3.0-1) ...
pmstatus:libgcc-s1:i386:47.5000:Unpacking libgcc-s1:i386 (i386)
Setting up qpdf (11.3.0-1) ...
pmstatus:qpdf:60.0000:Configuring qpdf (amd64)
pmstatus:qpdf:100.0000:Installed qpdf (amd64)
Processing triggers for man-db (2.11.2-2) ...
EOF
# The stand-in finds the lines by a variable: the scratch path may hold a quote.
apt_get_installing='[ "$1" = update ] || cat "$APT_OUTPUT"'
path=$(make_path root "locale=$german_locale" "id=echo 0" "apt-get=$apt_get_installing")
APT_OUTPUT="$scratch/apt-output" DPKG_ADMINDIR="$bare" PATH="$path" \
    bash "$source_dir/scripts/install-deps" >"$scratch/out" 2>&1 ||
    fail "as root: install-deps failed"
for line in "  updating the package lists" "  downloading   0%  Retrieving file 1 of 2" \
    "  downloading  60%  Retrieving file 2 of 2" "  downloading 100%  Retrieving file 2 of 2" \
    "  installing   0%  Running dpkg" "  installing  20%  Unpacking qpdf (amd64)" \
    "  installing  40%  Unpacking libgcc-s1:i386 (i386)" "  installing  60%  Configuring qpdf (amd64)" \
    "  installing 100%  Installed qpdf (amd64)"; do
    grep -qxF -- "$line" "$scratch/out" || fail "as root: no progress line '$line'"
done
[ "$(grep -c '^  downloading   0%' "$scratch/out")" -eq 1 ] || fail "as root: a step shown twice"
! grep -q 'Reading database\|Unpacking qpdf (11\|Setting up\|Processing\|status:' "$scratch/out" ||
    fail "as root: dpkg's lines shown"

echo "5 passed, 0 failed"
