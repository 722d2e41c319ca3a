#!/usr/bin/env bash
# scripts/install.sh and scripts/uninstall.sh as the README gives them, run the same way
# by root and by a user: root, and a user who may write the prefix, change it directly
# and never call sudo; a user who may not goes through sudo (a stand-in that records
# what it was asked to run); without sudo the scripts end with status 2 and say to run
# them as root, never with "command not found" (127).
# The user is a real one (nobody, through setpriv) when the test runs as root; run by a
# user, the prefix that user may not write is a read-only folder of their own. What the
# user runs (the scripts, the stand-ins, the build) is copied first into a folder of the
# test's own that every user may read: the checkout may lie where only its owner can
# reach it (root's home, a folder of mode 700).
# Usage: install_scripts.sh SCRIPTS_FOLDER
set -u
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
chmod 755 "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The scripts, where the user may read them.
scripts="$work/scripts"
mkdir "$scripts"
cp -- "$1/install.sh" "$1/uninstall.sh" "$1/as-owner.sh" "$scripts/"
chmod 755 "$scripts" "$scripts"/*

# Two PATHs of the tools the scripts use: one with a sudo that only records its arguments,
# one without sudo. The cmake of both records its arguments and installs a small
# installation when told to (tests/scripts/stand_in_cmake.sh).
mkdir -p "$work/bin" "$work/bin-sudo" "$work/log"
chmod 777 "$work/log"
for tool in bash sh env dirname basename id sed sort grep realpath rm rmdir cat mkdir mktemp \
  cp find; do
  ln -s "$(command -v "$tool")" "$work/bin/$tool"
done
cp -- "$here/stand_in_cmake.sh" "$work/bin/cmake"
printf '#!/bin/sh\necho "sudo $*" >>"%s/log/calls"\n' "$work" >"$work/bin-sudo/sudo"
chmod 755 "$work/bin/cmake" "$work/bin-sudo/sudo"
with_sudo="$work/bin-sudo:$work/bin"
without_sudo="$work/bin"
installs() { : >"$work/bin/installs"; }
records_only() { rm -f "$work/bin/installs"; }

# A built program.
build="$work/build"
mkdir -p "$build/src"
printf '#!/bin/sh\n' >"$build/src/orvelcalc" && chmod 755 "$build/src/orvelcalc"
manifest="$build/install_manifest.txt"

# Runs a script as the user (as_user) or as whoever runs the test (as_self), with PATH.
if [ "$(id -u)" -eq 0 ]; then
  as_user() { setpriv --reuid=65534 --regid=65534 --clear-groups env PATH="$1" "${@:2}"; }
else
  as_user() { env PATH="$1" "${@:2}"; }
fi
as_self() { env PATH="$1" "${@:2}"; }
calls() { cat "$work/log/calls" 2>/dev/null; }

# ---- Whoever may write the prefix: no sudo ----
installs
for who in as_self as_user; do
  rm -f "$work/log/calls"
  prefix="$work/own-$who"
  mkdir "$prefix"
  if [ "$who" = as_user ]; then chmod -R a+rwX "$prefix" "$build"; fi
  out=$($who "$with_sudo" "$scripts/install.sh" "$prefix" "$build" 2>&1) ||
    fail "$who: install.sh into a prefix of its own ended with $?: $out"
  install="cmake --install $build --strip --prefix $prefix"
  [ "$(calls)" = "$(printf 'DESTDIR %s\n%s' "$install" "$install")" ] ||
    fail "$who: install.sh into a prefix of its own ran: $(calls)"
  [ -f "$prefix/bin/orvelcalc" ] || fail "$who: install.sh installed nothing: $out"
  rm -f "$work/log/calls"
  out=$($who "$with_sudo" "$scripts/uninstall.sh" "$manifest" 2>&1) ||
    fail "$who: uninstall.sh of a prefix of its own ended with $?: $out"
  [ -z "$(calls)" ] || fail "$who: uninstall.sh of a prefix of its own called $(calls)"
  [ -z "$(ls -A "$prefix")" ] || fail "$who: uninstall.sh left $(ls -A "$prefix") in $prefix"
done

# ---- A user who may not write the prefix: through sudo, or told to be root ----
# The installation is root's (or, run by a user, made before the prefix is read-only).
prefix="$work/system"
mkdir "$prefix"
chmod 755 "$build"
as_self "$with_sudo" "$scripts/install.sh" "$prefix" "$build" >/dev/null 2>&1 ||
  fail "install.sh into the system prefix failed"
records_only
chmod a+r "$manifest"
if [ "$(id -u)" -ne 0 ]; then chmod -R a-w "$prefix" "$build"; fi
rm -f "$work/log/calls"
out=$(as_user "$with_sudo" "$scripts/install.sh" "$prefix" "$build" 2>&1) ||
  fail "install.sh through sudo ended with $?: $out"
[ "$(calls)" = "sudo -- $scripts/install.sh $prefix $build" ] ||
  fail "install.sh into a prefix the user may not write ran: $(calls)"
rm -f "$work/log/calls"
out=$(as_user "$with_sudo" "$scripts/uninstall.sh" "$manifest" 2>&1) ||
  fail "uninstall.sh through sudo ended with $?: $out"
[ "$(calls)" = "sudo -- $scripts/uninstall.sh $manifest" ] ||
  fail "uninstall.sh of a prefix the user may not write ran: $(calls)"
[ -e "$prefix/bin/orvelcalc" ] || fail "uninstall.sh removed files before sudo"
for script in install.sh uninstall.sh; do
  args=("$manifest")
  [ "$script" = uninstall.sh ] || args=("$prefix" "$build")
  out=$(as_user "$without_sudo" "$scripts/$script" "${args[@]}" 2>&1)
  status=$?
  [ "$status" = 2 ] || fail "$script without sudo ended with $status, not 2: $out"
  grep -q "run this as root" <<<"$out" || fail "$script without sudo said: $out"
done

[ "$failures" -eq 0 ] || exit 1
echo "PASS: install.sh and uninstall.sh as root, as a user, through sudo and without it"
