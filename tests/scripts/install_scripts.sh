#!/usr/bin/env bash
# scripts/install.sh and scripts/uninstall.sh as the README gives them, run the same way
# by root and by a user: root, and a user who may write the prefix, change it directly
# and never call sudo; a user who may not goes through sudo (a stand-in that records
# what it was asked to run); without sudo the scripts end with status 2 and say to run
# them as root, never with "command not found" (127).
# The user is a real one (nobody, through setpriv) when the test runs as root; run by a
# user, the prefix that user may not write is a read-only folder of their own.
# Usage: install_scripts.sh SCRIPTS_FOLDER
set -u
scripts=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
chmod 755 "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Two PATHs of the tools the scripts use: one with a sudo and a cmake that only record
# their arguments, one without sudo.
mkdir -p "$work/bin" "$work/bin-sudo" "$work/log"
chmod 777 "$work/log"
for tool in bash env dirname basename id sed sort grep realpath rm rmdir cat mkdir; do
  ln -s "$(command -v "$tool")" "$work/bin/$tool"
done
printf '#!/bin/sh\necho "cmake $*" >>"%s/log/calls"\n' "$work" >"$work/bin/cmake"
printf '#!/bin/sh\necho "sudo $*" >>"%s/log/calls"\n' "$work" >"$work/bin-sudo/sudo"
chmod 755 "$work/bin/cmake" "$work/bin-sudo/sudo"
with_sudo="$work/bin-sudo:$work/bin"
without_sudo="$work/bin"

# A built program and an installation of two files, in the prefix PREFIX.
mkdir -p "$work/build/src"
printf '#!/bin/sh\n' >"$work/build/src/orvelcalc" && chmod 755 "$work/build/src/orvelcalc"
install_into() {
  local prefix=$1
  mkdir -p "$prefix/bin" "$prefix/share/orvelcalc"
  : >"$prefix/bin/orvelcalc"
  : >"$prefix/share/orvelcalc/English.lng"
  printf '%s\n' "$prefix/bin/orvelcalc" "$prefix/share/orvelcalc/English.lng" >"$work/manifest"
}

# Runs a script as the user (as_user) or as whoever runs the test (as_self), with PATH.
if [ "$(id -u)" -eq 0 ]; then
  as_user() { setpriv --reuid=65534 --regid=65534 --clear-groups env PATH="$1" "${@:2}"; }
else
  as_user() { env PATH="$1" "${@:2}"; }
fi
as_self() { env PATH="$1" "${@:2}"; }
calls() { cat "$work/log/calls" 2>/dev/null; }

# ---- Whoever may write the prefix: no sudo ----
for who in as_self as_user; do
  rm -f "$work/log/calls"
  prefix="$work/own-$who"
  install_into "$prefix"
  [ "$who" = as_self ] || chmod -R a+rwX "$prefix" "$work/build" && chmod a+r "$work/manifest"
  out=$($who "$with_sudo" "$scripts/install.sh" "$prefix" "$work/build" 2>&1) ||
    fail "$who: install.sh into a prefix of its own ended with $?: $out"
  [ "$(calls)" = "cmake --install $work/build --strip --prefix $prefix" ] ||
    fail "$who: install.sh into a prefix of its own ran: $(calls)"
  rm -f "$work/log/calls"
  out=$($who "$with_sudo" "$scripts/uninstall.sh" "$work/manifest" 2>&1) ||
    fail "$who: uninstall.sh of a prefix of its own ended with $?: $out"
  [ -z "$(calls)" ] || fail "$who: uninstall.sh of a prefix of its own called $(calls)"
  [ -z "$(ls -A "$prefix")" ] || fail "$who: uninstall.sh left $(ls -A "$prefix") in $prefix"
done

# ---- A user who may not write the prefix: through sudo, or told to be root ----
prefix="$work/system"
install_into "$prefix"
chmod a+r "$work/manifest"
if [ "$(id -u)" -eq 0 ]; then chmod 755 "$prefix" "$prefix"/*; else chmod -R a-w "$prefix"; fi
chmod 755 "$work/build" "$work/build/src"
rm -f "$work/log/calls"
out=$(as_user "$with_sudo" "$scripts/install.sh" "$prefix" "$work/build" 2>&1) ||
  fail "install.sh through sudo ended with $?: $out"
[ "$(calls)" = "sudo -- cmake --install $work/build --strip --prefix $prefix" ] ||
  fail "install.sh into a prefix the user may not write ran: $(calls)"
rm -f "$work/log/calls"
out=$(as_user "$with_sudo" "$scripts/uninstall.sh" "$work/manifest" 2>&1) ||
  fail "uninstall.sh through sudo ended with $?: $out"
[ "$(calls)" = "sudo -- $scripts/uninstall.sh $work/manifest" ] ||
  fail "uninstall.sh of a prefix the user may not write ran: $(calls)"
[ -e "$prefix/bin/orvelcalc" ] || fail "uninstall.sh removed files before sudo"
for script in install.sh uninstall.sh; do
  args=("$work/manifest")
  [ "$script" = uninstall.sh ] || args=("$prefix" "$work/build")
  out=$(as_user "$without_sudo" "$scripts/$script" "${args[@]}" 2>&1)
  status=$?
  [ "$status" = 2 ] || fail "$script without sudo ended with $status, not 2: $out"
  grep -q "run this as root" <<<"$out" || fail "$script without sudo said: $out"
done

[ "$failures" -eq 0 ] || exit 1
echo "PASS: install.sh and uninstall.sh as root, as a user, through sudo and without it"
