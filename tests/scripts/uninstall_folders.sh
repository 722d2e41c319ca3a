#!/usr/bin/env bash
# scripts/uninstall.sh removes what scripts/install.sh made and nothing else: the files of
# the manifest and the folders the installation made (recorded beside the manifest),
# never a folder that was there before, even an empty one (a system's empty share/man or
# share/applications). Cases, each in a prefix of its own, installed by a stand-in cmake
# that installs a small installation laid out as the real one
# (tests/scripts/stand_in_cmake.sh):
# - a prefix that held empty share/man, share/applications and share/icons: they stay,
#   empty; everything else the installation made goes;
# - the same installed twice (the second installation makes no folder, the first one's
#   record still counts);
# - a prefix that did not exist: it goes too;
# - a folder the installation made that later holds a file of the person's (their
#   settings in share/orvelcalc, as with the prefix ~/.local): it stays with the file and
#   the folders above it, the record keeps naming them, and a later uninstall.sh, once
#   the file is gone, removes them;
# - an installation without a record (a plain `cmake --install`): the files go, every
#   folder stays, and the script says so.
# Usage: uninstall_folders.sh SCRIPTS_FOLDER
set -u
here=$(cd "$(dirname "$0")" && pwd)
scripts=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mkdir -p "$work/bin" "$work/log" "$work/build/src"
cp -- "$here/stand_in_cmake.sh" "$work/bin/cmake"
: >"$work/bin/installs"
printf '#!/bin/sh\n' >"$work/build/src/orvelcalc"
chmod 755 "$work/bin/cmake" "$work/build/src/orvelcalc"
build="$work/build"
manifest="$build/install_manifest.txt"
record="$build/install_manifest.folders.txt"
export PATH="$work/bin:$PATH"

# Every entry below a folder, with its kind, one a line.
listing() { (cd "$1" && find . -mindepth 1 -printf '%p %y\n' | sort); }
install_into() {
  local out
  out=$("$scripts/install.sh" "$1" "$build" 2>&1) || fail "$2: install.sh ended with $?: $out"
}
uninstall() {
  local out
  out=$("$scripts/uninstall.sh" "$manifest" 2>&1) || fail "$1: uninstall.sh ended with $?: $out"
  printf '%s\n' "$out"
}

# ---- Folders that were there before stay ----
for times in 1 2; do
  case_name="empty system folders, installed $times time(s)"
  prefix="$work/usr-$times"
  mkdir -p "$prefix/share/man" "$prefix/share/applications" "$prefix/share/icons" "$prefix/lib"
  before=$(listing "$prefix")
  for _ in $(seq "$times"); do install_into "$prefix" "$case_name"; done
  [ -f "$prefix/share/man/man1/orvelcalc.1" ] || fail "$case_name: nothing was installed"
  want_record=$(printf '%s\n' "$prefix/bin" "$prefix/share/icons/hicolor" \
    "$prefix/share/icons/hicolor/16x16" "$prefix/share/icons/hicolor/16x16/apps" \
    "$prefix/share/man/man1" "$prefix/share/orvelcalc" "$prefix/share/orvelcalc/Language" | sort)
  [ "$(cat "$record" 2>/dev/null)" = "$want_record" ] ||
    fail "$case_name: the record names $(cat "$record" 2>/dev/null), not $want_record"
  uninstall "$case_name" >/dev/null
  after=$(listing "$prefix")
  [ "$after" = "$before" ] ||
    fail "$case_name: the prefix holds$(printf ' [%s]' "$after") after uninstall.sh, not$(printf ' [%s]' "$before")"
  [ ! -e "$record" ] || fail "$case_name: uninstall.sh left the record: $(cat "$record")"
done

# ---- A prefix the installation made goes ----
case_name="a new prefix"
prefix="$work/opt/orvel"
mkdir "$work/opt"
install_into "$prefix" "$case_name"
grep -qx "$work/opt/orvel" "$record" || fail "$case_name: the record does not name the prefix"
uninstall "$case_name" >/dev/null
[ -z "$(ls -A "$work/opt")" ] || fail "$case_name: uninstall.sh left $(listing "$work/opt")"

# ---- A made folder that holds the person's file stays, and goes later ----
case_name="the person's settings in share/orvelcalc"
prefix="$work/home/.local"
mkdir -p "$work/home"
install_into "$prefix" "$case_name"
printf '[General]\r\nSkin=Slate\r\n' >"$prefix/share/orvelcalc/OrvelCalc.ini"
out=$(uninstall "$case_name")
got=$(listing "$prefix")
want=$(printf '%s\n' "./share d" "./share/orvelcalc d" "./share/orvelcalc/OrvelCalc.ini f")
[ "$got" = "$want" ] || fail "$case_name: left$(printf ' [%s]' "$got"), not$(printf ' [%s]' "$want")"
[ -f "$prefix/share/orvelcalc/OrvelCalc.ini" ] || fail "$case_name: the settings went"
grep -q "share/orvelcalc" <<<"$out" || fail "$case_name: uninstall.sh did not name the folder it kept: $out"
[ "$(cat "$record" 2>/dev/null)" = "$(printf '%s\n' "$prefix" "$prefix/share" "$prefix/share/orvelcalc")" ] ||
  fail "$case_name: the record names $(cat "$record" 2>/dev/null) after the removal"
rm "$prefix/share/orvelcalc/OrvelCalc.ini"
uninstall "$case_name, again" >/dev/null
[ -z "$(ls -A "$work/home")" ] || fail "$case_name: the second uninstall.sh left $(listing "$work/home")"

# ---- Without a record every folder stays ----
case_name="no record"
prefix="$work/plain"
install_into "$prefix" "$case_name"
rm -f "$record"
before=$(find "$prefix" -type d | sort)
out=$(uninstall "$case_name" 2>&1)
[ -z "$(find "$prefix" -type f)" ] || fail "$case_name: files stayed: $(find "$prefix" -type f)"
[ "$(find "$prefix" -type d | sort)" = "$before" ] || fail "$case_name: folders went"
grep -q "every folder stays" <<<"$out" || fail "$case_name: uninstall.sh did not say so: $out"

[ "$failures" -eq 0 ] || exit 1
echo "PASS: uninstall.sh removes the installation's files and the folders it made, and only those"
