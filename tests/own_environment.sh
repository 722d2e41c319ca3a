#!/usr/bin/env bash
# Runs one test, the command given, in an environment of its own, whatever the person
# running the tests has exported: a fresh folder in /tmp holds the test's home, its data,
# configuration, cache and runtime folders (the one-copy sockets live in the runtime
# folder) and its temporary folder, and goes when the test ends. No program folder
# (ORVELCALC_HOME) nor any other ORVELCALC_ or SDL_ setting comes from outside, nor the
# person's language, display, sound server or desktop bus: a test that wants one sets it
# itself. The one-copy fallback folder in /tmp (orvelcalc-UID) stays shared: the program
# always uses that place, and what runs keep there never meets another test's (below).
# CTest runs every test through this script (orvel_add_test, cmake/OrvelHelpers.cmake).
# Usage: own_environment.sh PROGRAM [ARGS...]; the exit status is the program's.
set -u
# A short path in /tmp whatever TMPDIR says: a socket's path in the runtime folder has to
# fit an address (108 bytes), and nothing is made in the person's own temporary folder.
own=$(mktemp -d /tmp/orvelcalc-test-XXXXXX) || { echo "FAIL: cannot make a folder in /tmp for the test"; exit 1; }
mkdir -m 700 "$own/home" "$own/data" "$own/config" "$own/cache" "$own/runtime"
# The temporary folder is as /tmp is: a test that runs a program as another user of its
# own (setpriv) gives that user a folder in it, which the user has to reach.
chmod 711 "$own"
mkdir -m 1777 "$own/tmp"

# The person's language goes too: the program writes numbers by LC_ALL, LC_NUMERIC and LANG (a
# decimal comma in some), and the tests read them back in the plain locale's form; a test
# about another locale sets it itself.
for name in $(compgen -e); do
  case "$name" in
    ORVELCALC_* | SDL_* | LC_* | LANGUAGE) unset "$name" ;;
  esac
done
export LANG=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY WAYLAND_SOCKET PULSE_SERVER
export HOME="$own/home" XDG_DATA_HOME="$own/data" XDG_CONFIG_HOME="$own/config" \
  XDG_CACHE_HOME="$own/cache" XDG_RUNTIME_DIR="$own/runtime" TMPDIR="$own/tmp"
# /tmp/orvelcalc-UID, which every run of this user shares, holds a fallback lock file and
# socket named by its program folder's device and inode (each test's program folder is its
# own), and links to the places of private skin folders: a start removes only such a folder
# whose lock no run holds any more, and the folder itself goes only when empty (a claim
# that finds it gone makes it again).
export DBUS_SESSION_BUS_ADDRESS="unix:path=/nonexistent/orvelcalc-tests-have-no-session-bus"

"$@"
status=$?
# A test that ended while a folder of its was read-only leaves it so.
chmod -R u+rwX "$own" 2>/dev/null
rm -rf "$own"
exit "$status"
